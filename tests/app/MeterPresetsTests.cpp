/*
 * Tests MeterPresets, which keeps presets as a juce::var array of objects holding a name,
 * newline-joined labels, comma-joined hex colours and a meter style. Text goes in through parse
 * and comes out through toText, and store and removeAll edit the array by name. makePreset builds
 * an entry from 64 labels and colours, and lookOf turns an entry back into per-channel optional
 * labels, colours and a clamped style. The cases pin the exact file text, the parse limits, round
 * trips of out-of-range numbers and of characters beyond the basic plane, and how stray values are
 * read.
 */
#include "app/MeterPresets.h"

#include <gtest/gtest.h>

#include <map>

namespace Norvane
{
namespace
{
    // Builds the 64 default labels, each a fixed word followed by the channel number padded to two
    // digits, so channel 7 gets 07 and the last channel gets 64.
    std::array<juce::String, 64> defaultLabels()
    {
        std::array<juce::String, 64> labels;

        for (int i = 0; i < 64; ++i)
            labels[(size_t) i] = "DANTE " + juce::String (i + 1).paddedLeft ('0', 2);

        return labels;
    }

    juce::var presetsFrom (const char* json)
    {
        // Unwraps the parse result without a check, so it is used only on texts the test expects
        // to be a valid presets file.
        return MeterPresets::parse (json).value();
    }

    juce::StringArray namesIn (const juce::var& presets)
    {
        juce::StringArray names;

        // Each entry becomes its title, plus # and its tag when it has one, so the joined names
        // show which stored entries survived and in what order.
        for (const auto& preset : *presets.getArray())
            names.add (MeterPresets::titleOf (preset) + (preset.hasProperty ("tag") ? "#" + preset["tag"].toString() : juce::String()));

        return names;
    }

    //==============================================================================
    TEST (MeterPresets, FileTextIsExact)
    {
        auto labels = defaultLabels();
        labels[0] = "Kick";
        // Zero-initialised, so every channel except 0 and 2 has colour 0.
        std::array<juce::uint32, 64> colours {};
        colours[0] = 0xffe85040;
        colours[2] = 0x0000000f;

        auto presets = presetsFrom ("[]");
        EXPECT_EQ (MeterPresets::toText (presets), "[]");

        MeterPresets::store (presets, MeterPresets::makePreset ("Show A", labels, colours, 2));
        // An empty colours argument gives all 64 colours as 0, as the expected noColours text
        // shows.
        MeterPresets::store (presets, MeterPresets::makePreset ("b", labels, {}, 0));

        juce::StringArray rest;
        for (int i = 1; i < 64; ++i)
            rest.add (labels[(size_t) i]);

        // The labels form one string with each label on its own line, written in the file as the
        // JSON escape backslash-n.
        const auto labelsText = "Kick\\n" + rest.joinIntoString ("\\n");
        // 63 items of "0," plus a final 0 make 64 items, one per channel.
        const auto noColours = juce::String::repeatedString ("0,", 63) + "0";

        // Lines end in CRLF and nest by two spaces. Colours are lowercase hex without leading
        // zeros, so 0x0000000f is written as f. The first preset's list has 3 set items, then 60
        // more zeros and a final 0, 64 items in all.
        const juce::String expected =
            "[\r\n"
            "  {\r\n"
            "    \"name\": \"Show A\",\r\n"
            "    \"labels\": \"" + labelsText + "\",\r\n"
            "    \"colours\": \"ffe85040,0,f," + juce::String::repeatedString ("0,", 60) + "0\",\r\n"
            "    \"meterStyle\": 2\r\n"
            "  },\r\n"
            "  {\r\n"
            "    \"name\": \"b\",\r\n"
            "    \"labels\": \"" + labelsText + "\",\r\n"
            "    \"colours\": \"" + noColours + "\",\r\n"
            "    \"meterStyle\": 0\r\n"
            "  }\r\n"
            "]";

        EXPECT_EQ (MeterPresets::toText (presets), expected);
    }

    TEST (MeterPresets, LineBreaksInsideALabelBecomeBlanks)
    {
        auto labels = defaultLabels();
        // Each kind of break, LF, CRLF and a lone CR, must become a single space, so there is
        // still one line per channel.
        labels[3] = "VOX\nLEAD";
        labels[4] = "GTR\r\nL";
        labels[5] = "KEYS\rR";

        const auto preset = MeterPresets::makePreset ("x", labels, {}, 1);
        const auto look = MeterPresets::lookOf (preset, 1);

        EXPECT_EQ (look.labels[3].value_or ("?"), "VOX LEAD");
        EXPECT_EQ (look.labels[4].value_or ("?"), "GTR L");
        EXPECT_EQ (look.labels[5].value_or ("?"), "KEYS R");
        EXPECT_EQ (look.labels[6].value_or ("?"), "DANTE 07") << "the labels after them stay in place";
        EXPECT_EQ (look.labels[63].value_or ("?"), "DANTE 64");
    }

    //==============================================================================
    struct ParseCase
    {
        const char* what;
        std::string text;
        int presets;   // -1: not a presets file
    };

    class MeterPresetsParse : public testing::TestWithParam<ParseCase> {};

    std::string repeated (const std::string& text, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    }

    // The text is built from the raw bytes as UTF-8, so the long bracket runs and the other cases
    // reach parse as written.
    TEST_P (MeterPresetsParse, OnlyAJsonArrayIsAPresetsFile)
    {
        const auto parsed = MeterPresets::parse (juce::String::fromUTF8 (GetParam().text.data(), (int) GetParam().text.size()));

        if (GetParam().presets < 0)
            EXPECT_FALSE (parsed.has_value());
        else
            EXPECT_EQ (parsed.value().size(), GetParam().presets);
    }

    // The limits shown here: 10000 presets parse and 10001 do not. An object of 1000 members (999
    // k plus the name) parses and one of 1001 does not. A list of 10001 numbers inside a preset is
    // rejected, and so are 100000 levels of nesting. Brackets inside a string are text and add no
    // depth.
    INSTANTIATE_TEST_SUITE_P (Texts, MeterPresetsParse, testing::Values (
        ParseCase { "empty list", "[]", 0 },
        ParseCase { "two elements of any kind", R"([{"name": "a"}, 5])", 2 },
        ParseCase { "brackets inside strings do not nest", "[\"" + std::string (5000, '[') + "\"]", 1 },
        ParseCase { "object", R"({"name": "a"})", -1 },
        ParseCase { "empty file", "", -1 },
        ParseCase { "stray comma", R"([{"name": "a"},, ])", -1 },
        ParseCase { "cut off", R"([{"name": "a")", -1 },
        ParseCase { "number", "42", -1 },
        ParseCase { "nested deeper than any presets file", std::string (100000, '[') + std::string (100000, ']'), -1 },
        ParseCase { "ten thousand presets", "[" + repeated ("{},", 9999) + "{}]", 10000 },
        ParseCase { "one preset more", "[" + repeated ("{},", 10000) + "{}]", -1 },
        ParseCase { "a thousand members", "[{" + repeated ("\"k\": 0,", 999) + "\"name\": \"a\"}]", 1 },
        ParseCase { "a member more", "[{" + repeated ("\"k\": 0,", 1000) + "\"name\": \"a\"}]", -1 },
        ParseCase { "a long list inside a preset", "[{\"x\": [" + repeated ("0,", 10000) + "0]}]", -1 }),
        [] (const auto& testInfo) { return juce::String (testInfo.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyz").toStdString(); });

    // 1e700 and -1e700 do not fit a double. After another preset is stored and the array is
    // written and read back, the first must still read as the highest style 2 and the second as
    // the lowest style 0.
    TEST (MeterPresets, ANumberBeyondADoubleKeepsItsMeaningWhenAnotherPresetIsSaved)
    {
        auto presets = presetsFrom (R"([{"name": "Far", "meterStyle": 1e700}, {"name": "Low", "meterStyle": -1e700}])");
        MeterPresets::store (presets, MeterPresets::makePreset ("New", defaultLabels(), {}, 1));

        const auto reloaded = presetsFrom (MeterPresets::toText (presets).toRawUTF8());
        ASSERT_EQ (reloaded.size(), 3);
        EXPECT_EQ (MeterPresets::lookOf (reloaded[0], 1).meterStyle, 2);
        EXPECT_EQ (MeterPresets::lookOf (reloaded[1], 1).meterStyle, 0);
    }

    TEST (MeterPresets, MeterStylesBeyondInt64ClampAndKeepTheirMeaningWhenRewritten)
    {
        struct Case { const char* number; int meterStyle; };

        // 2 to the 63 is one past the largest int64 and clamps to 2; one below the smallest int64
        // clamps to 0. Leading zeros still read as 2, and a huge negative fraction reads as 0.
        // Each must read the same after a rewrite.
        for (const auto& c : { Case { "9223372036854775808", 2 },
                               Case { "-9223372036854775809", 0 },
                               Case { "00000000000000000000002", 2 },
                               Case { "-123456789012345678901234567890.5", 0 } })
        {
            const auto presets = presetsFrom (("[{\"name\": \"A\", \"meterStyle\": " + juce::String (c.number) + "}]").toRawUTF8());
            EXPECT_EQ (MeterPresets::lookOf (presets[0], 1).meterStyle, c.meterStyle) << c.number;

            const auto rewritten = presetsFrom (MeterPresets::toText (presets).toRawUTF8());
            EXPECT_EQ (MeterPresets::lookOf (rewritten[0], 1).meterStyle, c.meterStyle) << c.number << " after a rewrite";
        }
    }

    TEST (MeterPresets, CharactersBeyondTheBasicPlaneSurviveTheFile)
    {
        auto labels = defaultLabels();
        labels[0] = juce::String::fromUTF8 ("\xf0\x9f\x8e\xa4 VOX");                  // U+1F3A4
        labels[1] = juce::String::fromUTF8 ("GTR \xf0\x9d\x84\x9e\xf0\x9f\x8e\xb8");    // U+1D11E U+1F3B8
        const auto name = juce::String::fromUTF8 ("Show \xf0\x9f\x8e\xad");             // U+1F3AD

        // The presets are written once and read back, then written again from what was read, so
        // both a fresh save and a save of loaded text must keep the characters.
        auto presets = presetsFrom ("[]");
        MeterPresets::store (presets, MeterPresets::makePreset (name, labels, {}, 1));

        // Saved twice: what the first save wrote is read, then rewritten.
        const auto once = presetsFrom (MeterPresets::toText (presets).toRawUTF8());
        const auto twice = presetsFrom (MeterPresets::toText (once).toRawUTF8());

        for (const auto& reloaded : { once, twice })
        {
            ASSERT_EQ (reloaded.size(), 1);
            EXPECT_EQ (MeterPresets::titleOf (reloaded[0]), name);

            const auto look = MeterPresets::lookOf (reloaded[0], 1);
            EXPECT_EQ (look.labels[0].value_or ("?"), labels[0]);
            EXPECT_EQ (look.labels[1].value_or ("?"), labels[1]);
        }
    }

    //==============================================================================
    TEST (MeterPresets, StoringReplacesTheFirstOfTheSameNameInPlaceOrAppends)
    {
        struct Case { const char* name; const char* expected; };

        // Names match case-sensitively, and only the first match is replaced, in place. Show
        // replaces tag 1 and leaves tag 3, and show replaces tag 2. SHOW and the literal (unnamed)
        // match nothing and are appended at the end.
        for (const auto& c : { Case { "Show", "Show#new,show#2,Show#3" },
                               Case { "show", "Show#1,show#new,Show#3" },
                               Case { "SHOW", "Show#1,show#2,Show#3,SHOW#new" },
                               Case { "(unnamed)", "Show#1,show#2,Show#3,(unnamed)#new" } })
        {
            auto presets = presetsFrom (R"([{"name": "Show", "tag": 1}, {"name": "show", "tag": 2}, {"name": "Show", "tag": 3}])");
            auto preset = MeterPresets::makePreset (c.name, defaultLabels(), {}, 1);
            preset.getDynamicObject()->setProperty ("tag", "new");

            MeterPresets::store (presets, preset);
            EXPECT_EQ (namesIn (presets).joinIntoString (","), c.expected) << c.name;
        }
    }

    TEST (MeterPresets, RemovingTakesEveryPresetOfThatExactName)
    {
        struct Case { const char* name; const char* expected; };

        // Removal also matches case-sensitively but takes every match, so Show removes tags 1 and
        // 3. The entry with no name reads as (unnamed), yet only the empty name removes it. The
        // entry whose name is the number 7 stays in every case shown.
        for (const auto& c : { Case { "Show", "show#2,(unnamed)#4,7#5" },
                               Case { "(unnamed)", "Show#1,show#2,Show#3,(unnamed)#4,7#5" },
                               Case { "", "Show#1,show#2,Show#3,7#5" },
                               Case { "nothing", "Show#1,show#2,Show#3,(unnamed)#4,7#5" } })
        {
            auto presets = presetsFrom (R"([{"name": "Show", "tag": 1}, {"name": "show", "tag": 2}, {"name": "Show", "tag": 3},
                                            {"tag": 4}, {"name": 7, "tag": 5}])");
            MeterPresets::removeAll (presets, c.name);
            EXPECT_EQ (namesIn (presets).joinIntoString (","), c.expected) << c.name;
        }
    }

    //==============================================================================
    struct ApplyCase
    {
        const char* what;
        const char* preset;
        std::map<int, juce::String> labels;           // channels that get a label; no other does
        std::map<int, juce::uint32> colours;          // channels with a colour; every other has none
        int meterStyle;                               // with the current style 1
    };

    class MeterPresetsApply : public testing::TestWithParam<ApplyCase> {};

    TEST_P (MeterPresetsApply, GivesTheLookTheFileDescribes)
    {
        const auto& c = GetParam();
        // Each preset here is parsed directly as JSON, and 1 is passed as the current style; a
        // preset without a usable meterStyle keeps that style.
        const auto look = MeterPresets::lookOf (juce::JSON::parse (c.preset), 1);

        for (int i = 0; i < 64; ++i)
        {
            // A channel absent from the case's map must have no label at all, not an empty one.
            const auto expectedLabel = c.labels.count (i) > 0 ? std::optional<juce::String> (c.labels.at (i)) : std::nullopt;
            EXPECT_EQ (look.labels[(size_t) i], expectedLabel) << "channel " << i;

            const auto expectedColour = c.colours.count (i) > 0 ? c.colours.at (i) : 0u;
            EXPECT_EQ (look.colours[(size_t) i], expectedColour) << "channel " << i;
        }

        EXPECT_EQ (look.meterStyle, c.meterStyle);
    }

    // Colour items ignore case; an empty item and zz give no colour, a leading # is allowed, and
    // the nine digits 1ff445566 give 0xff445566. Meter styles of any size clamp into 0 to 2, text
    // included. 2 to the 32 gives 2 and -4294967294 gives 0, where wrapping to 32 bits would give
    // 0 and 2. Test names keep only lowercase letters, so "meter style clamped" becomes
    // meterstyleclamped.
    INSTANTIATE_TEST_SUITE_P (Presets, MeterPresetsApply, testing::Values (
        ApplyCase { "fewer lines and colours than channels",
                    R"({"labels": "A\nB", "colours": "ff000001", "meterStyle": 0})",
                    { { 0, "A" }, { 1, "B" } }, { { 0, 0xff000001 } }, 0 },
        ApplyCase { "empty lines leave labels alone, default names count",
                    R"({"labels": "\nDANTE 02\n\nD", "colours": ""})",
                    { { 1, "DANTE 02" }, { 3, "D" } }, {}, 1 },
        ApplyCase { "a line break inside a label moves the later ones down",
                    R"({"labels": "A\r\nB\rC\nD"})",
                    { { 0, "A" }, { 1, "B" }, { 2, "C" }, { 3, "D" } }, {}, 1 },
        ApplyCase { "colour items as settings read them",
                    R"({"colours": "FFAABBCC,,#ff112233,1ff445566,zz"})",
                    {}, { { 0, 0xffaabbcc }, { 2, 0xff112233 }, { 3, 0xff445566 } }, 1 },
        ApplyCase { "meter style clamped", R"({"meterStyle": 5})", {}, {}, 2 },
        ApplyCase { "negative meter style", R"({"meterStyle": -3})", {}, {}, 0 },
        ApplyCase { "meter style as text", R"({"meterStyle": "2"})", {}, {}, 2 },
        ApplyCase { "meter style far beyond int", R"({"meterStyle": 1e300})", {}, {}, 2 },
        ApplyCase { "whole meter style just beyond int", R"({"meterStyle": 4294967296})", {}, {}, 2 },
        ApplyCase { "negative whole meter style beyond int", R"({"meterStyle": -4294967294})", {}, {}, 0 },
        ApplyCase { "not an object", "7", {}, {}, 1 },
        ApplyCase { "an array", R"(["labels", "A"])", {}, {}, 1 }),
        [] (const auto& testInfo) { return juce::String (testInfo.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyz").toStdString(); });
}
}
