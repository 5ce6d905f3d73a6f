/*
 * Checks DeskSettings, the set of desk values kept as JSON text. The tests cover the exact default
 * text, a write-then-read round trip, and the string forms of prep levels and colours. They also
 * cover applyJsonText's rules: out-of-range numbers are clamped or replaced by defaults, strings
 * and fractions are converted, and malformed or oversized text is refused. The load cases show
 * applyJsonText returns whether the text was accepted. A refused text leaves every member
 * untouched, while an accepted one resets any member it lacks to its default.
 */
#include "app/DeskSettings.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    TEST (DeskSettings, DefaultFileTextIsExact)
    {
        // Lines end in CRLF with two-space indents. prep is 64 digits and colours 64
        // comma-separated numbers, one per channel, all zero by default.
        const juce::String expected =
            "{\r\n"
            "  \"qcLogging\": true,\r\n"
            "  \"qcVisual\": true,\r\n"
            "  \"qcAudible\": true,\r\n"
            "  \"pinHash\": \"\",\r\n"
            "  \"pinSalt\": \"\",\r\n"
            "  \"autoLockMinutes\": 0,\r\n"
            "  \"transport\": 0,\r\n"
            "  \"meterStyle\": 1,\r\n"
            "  \"peakHoldPermanent\": false,\r\n"
            "  \"crackleSens\": 0,\r\n"
            "  \"prep\": \"" + juce::String::repeatedString ("0", 64) + "\",\r\n"
            "  \"colours\": \"" + juce::String::repeatedString ("0,", 63) + "0\"\r\n"
            "}";

        EXPECT_EQ (DeskSettings().toJsonText(), expected);
    }

    TEST (DeskSettings, WritingThenReadingGivesBackEveryValue)
    {
        // Each member moves off its default, and prep and colours change at both ends, so a lost
        // or misplaced value shows in the comparison.
        DeskSettings written;
        written.qcLogging = false;
        written.qcAudible = false;
        written.pinHash = juce::String::repeatedString ("ab", 32);
        written.pinSalt = juce::String::repeatedString ("0f", 16);
        written.autoLockMinutes = 15;
        written.transport = 1;
        written.meterStyle = 2;
        written.peakHoldPermanent = true;
        written.crackleSensitivity = 1;
        written.prep[0] = 1;
        written.prep[63] = 3;
        written.colours[0] = 0xffe85040;
        written.colours[31] = 0x0000000f;

        DeskSettings read;
        ASSERT_TRUE (read.applyJsonText (written.toJsonText()));

        // Equal text alone could hide a decode fault, so the arrays are also compared directly.
        EXPECT_EQ (read.toJsonText(), written.toJsonText());
        EXPECT_EQ (read.prep, written.prep);
        EXPECT_EQ (read.colours, written.colours);
    }

    TEST (DeskSettings, ColoursAreLowercaseHexWithoutLeadingZeros)
    {
        std::array<juce::uint32, 64> colours {};
        colours[0] = 0xFFAB12CD;
        colours[1] = 0x00000A0B;
        // 0x00000A0B is written as a0b, lowercase with no leading zeros, and an all-zero colour as
        // 0.
        EXPECT_TRUE (DeskSettings::encodeColours (colours).startsWith ("ffab12cd,a0b,0,"));
    }

    TEST (DeskSettings, OutOfRangePrepIsWrittenClamped)
    {
        std::array<int, 64> prep {};
        prep[0] = 7;
        prep[1] = -2;
        // Levels are clamped to 0..3 when written: 7 becomes 3, -2 becomes 0.
        EXPECT_TRUE (DeskSettings::encodePrep (prep).startsWith ("300"));
    }

    struct LoadCase
    {
        const char* name;
        const char* json;
        bool accepted;
        int meterStyle, crackle, transport, autoLock;
        bool qcLogging;
    };

    class DeskSettingsLoadTest : public testing::TestWithParam<LoadCase> {};

    TEST_P (DeskSettingsLoadTest, ClampsConvertsAndFallsBackToDefaults)
    {
        const auto& c = GetParam();

        DeskSettings settings;
        // These non-default starting values let accepted cases show that missing members reset
        // (qcLogging back to true, meterStyle to 1) while refused cases show them untouched.
        settings.qcLogging = false;   // a value that a missing member resets
        settings.meterStyle = 0;

        EXPECT_EQ (settings.applyJsonText (c.json), c.accepted);
        EXPECT_EQ (settings.meterStyle, c.meterStyle);
        EXPECT_EQ (settings.crackleSensitivity, c.crackle);
        EXPECT_EQ (settings.transport, c.transport);
        EXPECT_EQ (settings.autoLockMinutes, c.autoLock);
        EXPECT_EQ (settings.qcLogging, c.qcLogging);
    }

    // meterStyle and crackleSens clamp into 0..2. transport accepts only 0 or 1 and otherwise
    // takes its default 0. autoLockMinutes keeps any int, even negative. Fractions are cut toward
    // zero, so -2.5 reads as -2.
    INSTANTIATE_TEST_SUITE_P (Files, DeskSettingsLoadTest, testing::Values (
        LoadCase { "onlyMeterStyle",    R"({"meterStyle": 2})",                 true,  2, 0, 0, 0, true },
        LoadCase { "styleAboveRange",   R"({"meterStyle": 9})",                 true,  2, 0, 0, 0, true },
        LoadCase { "styleBelowRange",   R"({"meterStyle": -3})",                true,  0, 0, 0, 0, true },
        LoadCase { "styleAsString",     R"({"meterStyle": "2"})",               true,  2, 0, 0, 0, true },
        LoadCase { "crackleAboveRange", R"({"crackleSens": 3})",                true,  1, 2, 0, 0, true },
        LoadCase { "transportTwo",      R"({"transport": 2})",                  true,  1, 0, 0, 0, true },
        LoadCase { "transportAvb",      R"({"transport": 1})",                  true,  1, 0, 1, 0, true },
        LoadCase { "autoLockAsRead",    R"({"autoLockMinutes": 7, "qcLogging": false})", true, 1, 0, 0, 7, false },
        LoadCase { "emptyObject",       R"({})",                                true,  1, 0, 0, 0, true },
        // Numbers beyond the int range: clamped members clamp, the rest take
        // their defaults; none wraps into a valid-looking value.
        LoadCase { "hugeNumbers",       R"({"meterStyle": 1e300, "crackleSens": 1e300, "transport": 1e300, "autoLockMinutes": 1e300})",
                                                                                true,  2, 2, 0, 0, true },
        LoadCase { "hugeNegatives",     R"({"meterStyle": -1e300, "crackleSens": -1e300, "autoLockMinutes": -1e300})",
                                                                                true,  0, 0, 0, 0, true },
        LoadCase { "int64Values",       R"({"meterStyle": -4294967294, "transport": 4294967297, "autoLockMinutes": 4294967303})",
                                                                                true,  0, 0, 0, 0, true },
        // Beyond what JUCE's reader gathers in an int64.
        LoadCase { "styleJustBeyondInt64", R"({"meterStyle": 9223372036854775808})",  true, 2, 0, 0, 0, true },
        LoadCase { "styleJustBelowInt64",  R"({"meterStyle": -9223372036854775809})", true, 0, 0, 0, 0, true },
        LoadCase { "longDigitsWithAPoint", R"({"crackleSens": 99999999999999999999.5, "autoLockMinutes": 18446744073709551621})",
                                                                                true,  1, 2, 0, 0, true },
        LoadCase { "fractionsCutOff",   R"({"meterStyle": 1.9, "transport": 1.5, "autoLockMinutes": -2.5})",
                                                                                true,  1, 0, 1, -2, true },
        LoadCase { "stringsBeyondInts", R"({"meterStyle": "-99999999999", "crackleSens": "99999999999", "autoLockMinutes": "-2147483649"})",
                                                                                true,  0, 2, 0, 0, true },
        LoadCase { "stringAtIntEnds",   R"({"autoLockMinutes": " -2147483648x"})", true, 1, 0, 0, -2147483647 - 1, true },
        LoadCase { "topLevelArray",     R"([])",                                false, 0, 0, 0, 0, false },
        LoadCase { "topLevelNumber",    R"(42)",                                false, 0, 0, 0, 0, false },
        LoadCase { "notJson",           R"({"meterStyle": )",                   false, 0, 0, 0, 0, false },
        LoadCase { "emptyText",         "",                                     false, 0, 0, 0, 0, false },
        LoadCase { "nestedTooDeep",     R"({"meterStyle": 2, "x": [[[[[[[[1]]]]]]]]})", false, 0, 0, 0, 0, false }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST (DeskSettings, AFileNestedAHundredThousandLevelsDeepIsRefusedWhole)
    {
        // The size of file that used to overflow the stack at start.
        const auto depth = 100000;
        const auto text = "{\"meterStyle\": 2, \"x\": " + juce::String::repeatedString ("[", depth)
                          + juce::String::repeatedString ("]", depth) + "}";

        DeskSettings settings;
        settings.meterStyle = 0;
        settings.prep.fill (3);

        // The refusal leaves both scalar and array members as they were set.
        EXPECT_FALSE (settings.applyJsonText (text));
        EXPECT_EQ (settings.meterStyle, 0);
        EXPECT_EQ (settings.prep[0], 3);
    }

    /** A JSON object's members "k0": 0, "k1": 0, ... without the braces. */
    juce::String numberedMembers (int count)
    {
        juce::StringArray members;

        for (int i = 0; i < count; ++i)
            members.add ("\"k" + juce::String (i) + "\": 0");

        return members.joinIntoString (", ");
    }

    TEST (DeskSettings, AnObjectOrArrayOfMoreThanAThousandItemsIsRefusedWhole)
    {
        // Builds count zeros separated by commas, for example entries (3) gives 0,0,0.
        const auto entries = [] (int count) { return juce::String::repeatedString ("0,", count - 1) + "0"; };

        struct Case { const char* what; juce::String text; bool accepted; };

        // Together with meterStyle, 999 numbered members make exactly 1,000, the most an object
        // may hold; adding one more refuses the text. The same limit applies to arrays and to
        // inner objects.
        for (const auto& c : { Case { "1,000 members", "{\"meterStyle\": 2, " + numberedMembers (999) + "}", true },
                               Case { "1,001 members", "{\"meterStyle\": 2, " + numberedMembers (1000) + "}", false },
                               Case { "an array of 1,000", "{\"meterStyle\": 2, \"x\": [" + entries (1000) + "]}", true },
                               Case { "an array of 1,001", "{\"meterStyle\": 2, \"x\": [" + entries (1001) + "]}", false },
                               Case { "an inner object of 1,001", "{\"meterStyle\": 2, \"x\": {" + numberedMembers (1001) + "}}", false } })
        {
            DeskSettings settings;
            settings.meterStyle = 0;

            EXPECT_EQ (settings.applyJsonText (c.text), c.accepted) << c.what;
            // A refused text leaves meterStyle at its preset 0.
            EXPECT_EQ (settings.meterStyle, c.accepted ? 2 : 0) << c.what;
        }
    }

    TEST (DeskSettings, PrepReadsEachCharacterAndKeepsUncoveredChannels)
    {
        std::array<int, 64> prep;
        prep.fill (2);

        // Each character sets one channel: 3 stays 3, x becomes 0, and 9 is clamped to 3. Channels
        // past the text's end keep their old value of 2.
        DeskSettings::decodePrep ("3x9", prep);
        EXPECT_EQ (prep[0], 3);
        EXPECT_EQ (prep[1], 0);
        EXPECT_EQ (prep[2], 3);
        EXPECT_EQ (prep[3], 2);
        EXPECT_EQ (prep[63], 2);

        // Characters beyond the 64th are ignored, so the last channel takes the 64th digit.
        DeskSettings::decodePrep (juce::String::repeatedString ("1", 64) + "333", prep);
        EXPECT_EQ (prep[63], 1);
    }

    TEST (DeskSettings, ColoursSkipNonHexAndKeepUncoveredChannels)
    {
        std::array<juce::uint32, 64> colours;
        colours.fill (0x12345678);

        // An empty item gives 0, a # is skipped as non-hex, and channels without an item keep
        // 0x12345678.
        DeskSettings::decodeColours ("ff34c275,,#ffe85040", colours);
        EXPECT_EQ (colours[0], 0xff34c275u);
        EXPECT_EQ (colours[1], 0u);
        EXPECT_EQ (colours[2], 0xffe85040u);
        EXPECT_EQ (colours[3], 0x12345678u);

        // With nine digits the leading 1 shifts out and the last eight remain.
        DeskSettings::decodeColours ("1ff34c275", colours);
        EXPECT_EQ (colours[0], 0xff34c275u) << "more than eight digits keep the last eight";

        DeskSettings::decodeColours ("", colours);
        EXPECT_EQ (colours[0], 0xff34c275u) << "an empty text has no items";
    }
}
}
