/*
 * Checks that ProtocolLog turns each received text into one bounded, visible line. Line breaks,
 * control characters and invisible or direction-changing characters are shown as backslash
 * escapes, ordinary non-ASCII text is kept, and anything past 200 shown characters is cut and
 * marked " [cut]". A parameterised table sends every case through both appendReceived and append
 * and compares the two stored lines with their stamps removed. Further tests cover the cap on
 * stored lines and the shorter 32-character form used for a device label in a heading.
 */
#include "rf/ProtocolLog.h"
#include "rf/RfNetTestHelpers.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using namespace Testing;

    juce::String run (int length)
    {
        // A run of 'x' of the given length, used to probe the 200-character limit.
        return juce::String::repeatedString ("x", length);
    }

    // Builds text from raw code points, including ones beyond the basic plane, which would be hard
    // to read as literals.
    juce::String chars (std::initializer_list<juce::juce_wchar> codes)
    {
        juce::String text;

        for (const auto c : codes)
            text += juce::String::charToString (c);

        return text;
    }

    // What a receiver sends, and the one line the log keeps of it.
    struct EntryCase
    {
        const char* name;
        juce::String received;
        juce::String shown;
    };

    void PrintTo (const EntryCase& c, std::ostream* os) { *os << c.name; }

    std::vector<EntryCase> entryCases()
    {
        // Carries CR/LF pairs plus copies of a heading and of a logged entry; once escaped, all of
        // it stays on the entry's own line.
        const juce::String forged ("REP 1 CHAN_NAME {a}\r\n\r\n== Shure Axient Digital  AD4Q @ 10.0.0.9   [CONNECTED] ==\n9:00:00  << < REP 1 CHAN_NAME {b} >");

        // The limit counts shown characters: run (196) + "\nyzw" shows 196 x, then the
        // two-character \n (198), then yz (200), so w is dropped; run (199) + "\r" leaves room for
        // one more character only, so the two-character escape is dropped whole instead of being
        // split.
        return {
            { "Plain", "REP 1 CHAN_NAME {Lead Vox}", "REP 1 CHAN_NAME {Lead Vox}" },
            { "JustFits", run (200), run (200) },
            { "OneTooMany", run (201), run (200) + " [cut]" },
            { "LongRunWithoutBlanks", run (8000), run (200) + " [cut]" },
            { "ForgedLinesAndHeading", forged,
              "REP 1 CHAN_NAME {a}\\r\\n\\r\\n== Shure Axient Digital  AD4Q @ 10.0.0.9   [CONNECTED] ==\\n9:00:00  << < REP 1 CHAN_NAME {b} >" },
            { "TerminalControls", juce::String ("\x1b[2J\x07") + "ok\t\b", "\\x1B[2J\\x07ok\\t\\x08" },
            { "DelAndC1", juce::String::charToString (0x7f) + juce::String::charToString (0x85) + "x"
                                  + juce::String::charToString (0x9b), "\\x7F\\x85x\\x9B" },
            { "UnicodeLineBreaks", "a" + juce::String::charToString (0x2028) + "b" + juce::String::charToString (0x2029),
              "a\\u2028b\\u2029" },
            { "DirectionAndFormatMarks", chars ({ 0x202e, 'a', 0x61c, 0x200b, 0x200f, 0x2066, 0xfeff, 0xad, 0x34f }),
              "\\u202Ea\\u061C\\u200B\\u200F\\u2066\\uFEFF\\xAD\\u034F" },
            { "IgnorablesBeyondTheBasicPlane", chars ({ 0x1bca0, 0x1d17a, 0xe0001, 0xe0fff, 'z' }),
              "\\u1BCA0\\u1D17A\\uE0001\\uE0FFFz" },
            { "HangulFillersAndVariationSelectors", chars ({ 0x115f, 0x3164, 0xffa0, 0xfe0f, 0x180b, 0xfff0 }),
              "\\u115F\\u3164\\uFFA0\\uFE0F\\u180B\\uFFF0" },
            { "NonAsciiStaysAsItIs", juce::String::fromUTF8 ("S\xc3\xa4nger \xe2\x80\x94 1"), juce::String::fromUTF8 ("S\xc3\xa4nger \xe2\x80\x94 1") },
            { "EscapeCountsAtItsShownLength", run (196) + "\nyzw", run (196) + "\\nyz [cut]" },
            { "EscapeIsNeverSplit", run (199) + "\r", run (199) + " [cut]" },
            { "ManyEscapesAreCutToo", juce::String::repeatedString ("\n", 4000), juce::String::repeatedString ("\\n", 100) + " [cut]" },
        };
    }

    class ProtocolLogEntry : public testing::TestWithParam<EntryCase> {};

    TEST_P (ProtocolLogEntry, StaysOneBoundedVisibleLine)
    {
        ProtocolLog log;
        // The received form gets a "<< " prefix and the plain form none; both show the same text,
        // so the prefix does not count against the 200 limit.
        log.appendReceived ("<< ", GetParam().received);
        log.append (GetParam().received);

        // Stamps are stripped before comparing, so the result does not depend on when the lines
        // were appended.
        EXPECT_EQ (withoutStamps (log.getLines()), juce::StringArray ("<< " + GetParam().shown, GetParam().shown));
    }

    INSTANTIATE_TEST_SUITE_P (Table, ProtocolLogEntry, testing::ValuesIn (entryCases()),
                              [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

    TEST (ProtocolLog, KeepsTheNewestTwoHundredEntries)
    {
        ProtocolLog log;

        for (int i = 0; i < 250; ++i)
            log.append ("line " + juce::String (i));

        ASSERT_EQ (log.getLines().size(), ProtocolLog::maxLines);
        // Each stored line is its stamp, two blanks, then the text.
        EXPECT_TRUE (log.getLines()[0].endsWith ("  line 50"));
        EXPECT_TRUE (log.getLines()[199].endsWith ("  line 249"));
    }

    TEST (ProtocolLog, ADeviceNameInAHeadingIsOneShortVisibleLine)
    {
        // Labels are cut at 32 shown characters rather than 200, and use the same escaping.
        EXPECT_EQ (ProtocolLog::deviceLabelText ("AD4Q"), "AD4Q");
        EXPECT_EQ (ProtocolLog::deviceLabelText (run (32)), run (32));
        EXPECT_EQ (ProtocolLog::deviceLabelText (run (2000)), run (32) + " [cut]");
        EXPECT_EQ (ProtocolLog::deviceLabelText ("AD4Q ==\n== Fake"), "AD4Q ==\\n== Fake");
        // Cut at 32 shown characters, with escapes counted at their shown width: "EM 2" is 4, the
        // four escapes are 8, and "== " up to the two blanks after "EW-DX" is 20, which makes 32
        // before " [cut]".
        EXPECT_EQ (ProtocolLog::deviceLabelText ("EM 2\r\n\r\n== Sennheiser EW-DX  x   [CONNECTED] =="),
                   "EM 2\\r\\n\\r\\n== Sennheiser EW-DX  [cut]");
    }
}
}
