/*
 * Checks the Axient text helpers and the frame reader. tokenise splits a body on spaces outside
 * braces, and parseInteger reads a leading integer and clamps it to the int range.
 * AxientFrameReader collects the text between '<' and '>' into bodies and drops bytes outside
 * frames. It also turns bytes that are not valid UTF-8 into '?' and gives up on an open frame that
 * grows past maxPendingBytes. feedAll appends one chunk and then drains every body it completed.
 */
#include "rf/AxientFrameReader.h"
#include "rf/AxientText.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    struct TokenCase
    {
        const char* body;
        std::vector<const char*> tokens;
    };

    class AxientTokenise : public testing::TestWithParam<TokenCase> {};

    TEST_P (AxientTokenise, SplitsOnBlanksOutsideBraces)
    {
        juce::StringArray expected;

        for (auto* t : GetParam().tokens)
            expected.add (juce::String::fromUTF8 (t));

        // Braces stay on their tokens, and nesting is counted so inner braces do not end the
        // group; runs of spaces yield no empty tokens, and a body of only spaces yields none at
        // all.
        EXPECT_EQ (AxientText::tokenise (juce::String::fromUTF8 (GetParam().body)), expected);
    }

    INSTANTIATE_TEST_SUITE_P (Table, AxientTokenise, testing::Values (
        TokenCase { "REP 1 CHAN_NAME {Lead Vox}", { "REP", "1", "CHAN_NAME", "{Lead Vox}" } },
        TokenCase { "  REP   1  X  ", { "REP", "1", "X" } },
        TokenCase { "REP 1 X {a {b c} d} e", { "REP", "1", "X", "{a {b c} d}", "e" } },
        TokenCase { "REP 1 X } a b", { "REP", "1", "X", "} a b" } },   // depth below 0 keeps blanks
        TokenCase { "REP\t1", { "REP\t1" } },                          // only the space splits
        TokenCase { "", {} },
        TokenCase { "     ", {} }));

    struct IntegerCase
    {
        const char* text;
        int expected;
    };

    class AxientParseInteger : public testing::TestWithParam<IntegerCase> {};

    TEST_P (AxientParseInteger, ReadsLikeAtoiButSaturates)
    {
        // Leading spaces and tabs are skipped, an optional sign is read, and digits are taken up
        // to the first other character, so "12.9" gives 12 and "- 5" gives 0; values past the int
        // range stick at its ends instead of wrapping.
        EXPECT_EQ (AxientText::parseInteger (GetParam().text), GetParam().expected);
    }

    INSTANTIATE_TEST_SUITE_P (Table, AxientParseInteger, testing::Values (
        IntegerCase { "42", 42 },
        IntegerCase { "  \t-17x", -17 },
        IntegerCase { "+8", 8 },
        IntegerCase { "0578125", 578125 },
        IntegerCase { "12.9", 12 },
        IntegerCase { "abc", 0 },
        IntegerCase { "", 0 },
        IntegerCase { "- 5", 0 },
        IntegerCase { "2147483647", 2147483647 },
        IntegerCase { "2147483648", 2147483647 },
        IntegerCase { "99999999999999999999999", 2147483647 },
        IntegerCase { "-2147483648", -2147483647 - 1 },
        IntegerCase { "-99999999999999999999999", -2147483647 - 1 }));

    //==========================================================================
    std::vector<juce::String> feedAll (AxientFrameReader& reader, const std::string& bytes)
    {
        reader.append (bytes.data(), bytes.size());
        std::vector<juce::String> bodies;

        while (auto body = reader.nextBody())
            bodies.push_back (*body);

        return bodies;
    }

    TEST (AxientFrameReader, CutsBackToBackFramesAndDropsTextOutsideThem)
    {
        AxientFrameReader reader;
        // Each body is trimmed, so "< REP 1 A >" gives "REP 1 A" and "<  >" gives an empty body;
        // text before '<', the stray '>' and the trailing "tail" with no '<' are dropped and
        // nothing is held.
        EXPECT_EQ (feedAll (reader, "junk< REP 1 A >>noise<REP 2 B><  >tail"),
                   (std::vector<juce::String> { "REP 1 A", "REP 2 B", "" }));
        EXPECT_EQ (reader.pendingBytes(), 0u);
    }

    TEST (AxientFrameReader, AFrameSplitAtAnyByteIsReadOnceWhole)
    {
        // The name holds two- and three-byte UTF-8 sequences, so some cuts fall inside a character
        // and the reader must keep the partial bytes until the rest arrives.
        const std::string frame = "<REP 1 CHAN_NAME {Caf\xc3\xa9 \xe2\x80\x94 1}>";
        const auto expected = juce::String::fromUTF8 ("REP 1 CHAN_NAME {Caf\xc3\xa9 \xe2\x80\x94 1}");

        for (size_t cut = 1; cut < frame.size(); ++cut)
        {
            AxientFrameReader reader;
            EXPECT_TRUE (feedAll (reader, frame.substr (0, cut)).empty()) << cut;
            EXPECT_EQ (feedAll (reader, frame.substr (cut)), std::vector<juce::String> { expected }) << cut;
        }
    }

    TEST (AxientFrameReader, AnOpenFrameBeyondTheLimitIsDroppedOnceAndReadingGoesOn)
    {
        AxientFrameReader reader;
        // One '<' plus maxPendingBytes - 1 letters is exactly maxPendingBytes pending.
        const std::string longOpen = "<" + std::string (AxientFrameReader::maxPendingBytes - 1, 'x');

        EXPECT_TRUE (feedAll (reader, longOpen).empty());
        EXPECT_FALSE (reader.takeOverflow());   // exactly at the limit: still waiting

        // Two more bytes pass the limit, so the open frame is dropped; takeOverflow reports that
        // once and then clears the flag.
        EXPECT_TRUE (feedAll (reader, "yy").empty());
        EXPECT_TRUE (reader.takeOverflow());
        EXPECT_FALSE (reader.takeOverflow());
        EXPECT_EQ (reader.pendingBytes(), 0u);

        // The "zzz>" left over from the dropped frame has no opening '<' and is discarded, so the
        // next frame is read normally.
        EXPECT_EQ (feedAll (reader, "zzz><REP 1 CHAN_NAME ok>"), std::vector<juce::String> { "REP 1 CHAN_NAME ok" });
    }

    // Each case gives its name, the raw bytes put into a frame, and the text expected in their
    // place, one '?' per byte.
    struct NotUtf8Case
    {
        const char* name;
        const char* bytes;
        const char* shown;
    };

    class AxientFrameReaderNotUtf8 : public testing::TestWithParam<NotUtf8Case> {};

    TEST_P (AxientFrameReaderNotUtf8, EachByteOfTextThatIsNotUtf8BecomesAQuestionMark)
    {
        AxientFrameReader reader;
        // The invalid bytes sit just before "A>", so the case also shows the frame still ends at
        // the real '>' and the text after them survives.
        const auto bodies = feedAll (reader, std::string ("<REP 1 CHAN_NAME ") + GetParam().bytes + "A>");
        ASSERT_EQ (bodies.size(), 1u);
        EXPECT_EQ (bodies[0], juce::String ("REP 1 CHAN_NAME ") + GetParam().shown + "A");
    }

    INSTANTIATE_TEST_SUITE_P (Bytes, AxientFrameReaderNotUtf8, testing::Values (
        NotUtf8Case { "NoUtf8Lead",            "\xff\xfe",     "??" },
        NotUtf8Case { "OverlongClosingAngle",  "\xc0\xbe",     "??" },     // would read as '>'
        NotUtf8Case { "LeadWithoutFollower",   "\xc3",         "?" },
        NotUtf8Case { "Surrogate",             "\xed\xa0\x80", "???" },
        NotUtf8Case { "BeyondUnicode",         "\xf4\x90\x80\x80", "????" }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST (AxientFrameReader, ResetForgetsAHalfFrame)
    {
        AxientFrameReader reader;
        feedAll (reader, "<REP 1 CHAN_NAME old");
        // reset drops the open "<REP 1 CHAN_NAME old", so "new>" has no opening '<' and yields no
        // body.
        reader.reset();
        EXPECT_EQ (feedAll (reader, "new>"), std::vector<juce::String> {});
    }
}
}
