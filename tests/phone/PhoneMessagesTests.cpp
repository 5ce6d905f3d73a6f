/*
 * Checks the JSON text the desk sends a phone: state messages of channel labels and levels, chat
 * batches, and the format message that announces the sample rate. Each case builds input with
 * awkward or oversized characters and runs it through PhoneMessages. It then requires the text to
 * pass a strict JSON check, parses it back with juce::JSON and compares the fields. Chat is read
 * in pieces: PhoneMessages::chat takes a cursor, moves it past the lines it wrote, and the caller
 * loops until the cursor reaches the end of the log.
 */
#include <gtest/gtest.h>

#include "phone/PhoneInput.h"
#include "phone/PhoneMessages.h"
#include "support/StrictJson.h"

#include <cmath>
#include <limits>

namespace Norvane
{
namespace
{
    // Decodes with the explicit byte length as UTF-8, so multi-byte characters in the produced
    // text come back as the same code points the inputs held.
    juce::var parse (const std::string& text)
    {
        return juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
    }

    // Builds a label holding every C0 control from 1 to 0x1f, DEL, a quote, a backslash and
    // U+2028, all of which a JSON writer must escape. The loop starts at 1 because a juce::String
    // ends at a NUL.
    juce::String everyControlCharacter()
    {
        juce::String text ("start");

        for (juce::juce_wchar c = 1; c < 0x20; ++c)
            text += juce::String::charToString (c);

        return text + "\x7f\"quoted\" back\\slash " + juce::String::charToString (0x2028) + " end";
    }

    TEST (PhoneMessageText, LabelsWithEveryControlCharacterStayStrictJson)
    {
        // The third name is empty, yet channel 2 must still be emitted and carry its index.
        juce::StringArray names { everyControlCharacter(), juce::CharPointer_UTF8 ("Gesang \xc3\xa9\xf0\x9f\x8e\xa4"), "" };
        const auto text = PhoneMessages::state (names, { -6.5f, 0.0f, -60.0f });

        ASSERT_TRUE (Testing::isStrictJson (text)) << text;
        const auto channels = parse (text)["channels"];
        ASSERT_EQ (channels.size(), 3);
        EXPECT_EQ (channels[0]["name"].toString(), names[0]);
        EXPECT_EQ (channels[1]["name"].toString(), names[1]);
        EXPECT_EQ ((int) channels[2]["i"], 2);
    }

    TEST (PhoneMessageText, ChatWithControlCharactersStaysStrictJson)
    {
        // The second line's sender and text hold quotes and markup, which must parse back exactly
        // as written.
        std::vector<ChatMessage> messages {
            { 7, 1765600000123, "DESK", everyControlCharacter(), true },
            { 8, 1765600000456, "Stage \"L\"", "</script><b>hi</b>", false } };

        // The cursor starts at 0; both short lines fit one piece, so it must end at 2, the number
        // of lines consumed.
        size_t next = 0;
        const auto text = PhoneMessages::chat (messages, next);

        ASSERT_TRUE (Testing::isStrictJson (text)) << text;
        EXPECT_EQ (next, 2u);
        const auto msgs = parse (text)["msgs"];
        ASSERT_EQ (msgs.size(), 2);
        EXPECT_EQ (msgs[0]["text"].toString(), messages[0].text);
        EXPECT_EQ ((juce::int64) msgs[0]["t"], 1765600000123);
        EXPECT_TRUE ((bool) msgs[0]["flash"]);
        EXPECT_EQ (msgs[1]["from"].toString(), "Stage \"L\"");
        EXPECT_FALSE ((bool) msgs[1]["flash"]);
    }

    /** A text of count characters, each the one given. */
    juce::String repeated (juce::juce_wchar c, int count)
    {
        return juce::String::repeatedString (juce::String::charToString (c), count);
    }

    /** Characters that cost the most bytes in a message, each its own way. */
    class ChatPieces : public testing::TestWithParam<juce::juce_wchar> {};

    TEST_P (ChatPieces, AFullLogOfTheLongestLinesGoesOutInWholeLinesThatFitAFrame)
    {
        const auto c = GetParam();
        std::vector<ChatMessage> log;

        // Fills the log to ChatLog::maxMessages with senders and texts at their longest, made of
        // the parameter character, so escaping inflates every line as far as that character can.
        // The index prefix keeps texts distinct, and the -3 leaves room for it. Every third line
        // comes from "DESK" and every fifth flashes.
        for (int i = 0; i < ChatLog::maxMessages; ++i)
            log.push_back ({ i + 1, 1765600000000 + i, i % 3 == 0 ? "DESK" : repeated (c, PhoneInput::maxNameLength),
                             juce::String (i) + repeated (c, ChatLog::maxTextLength - 3), i % 5 == 0 });

        std::vector<juce::var> received;
        size_t next = 0;

        // Each call must move the cursor by at least one line and return at most maxPayloadBytes,
        // so a stalled cursor fails an assertion instead of looping forever.
        while (next < log.size())
        {
            const auto before = next;
            const auto piece = PhoneMessages::chat (log, next);

            ASSERT_GT (next, before) << "every line fits a piece of its own";
            ASSERT_LE (piece.size(), PhoneMessages::maxPayloadBytes);
            ASSERT_TRUE (Testing::isStrictJson (piece));

            const auto msgs = parse (piece)["msgs"];
            // The piece's array length must equal how far the cursor moved, so no line is dropped
            // or repeated between pieces.
            ASSERT_EQ ((size_t) msgs.size(), next - before);

            for (const auto& line : *msgs.getArray())
                received.push_back (line);
        }

        ASSERT_EQ (received.size(), log.size());

        for (size_t i = 0; i < log.size(); ++i)
        {
            EXPECT_EQ (received[i]["text"].toString(), log[i].text) << i;
            EXPECT_EQ (received[i]["from"].toString(), log[i].from) << i;
            EXPECT_EQ ((bool) received[i]["flash"], log[i].flash) << i;
            // The desk property must appear exactly on the lines for which isFromDesk holds.
            EXPECT_EQ (received[i].hasProperty ("desk"), log[i].isFromDesk()) << i;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Characters, ChatPieces, testing::Values<juce::juce_wchar> (
        'x',       // one byte
        0x1f3a4,   // four bytes of UTF-8, two escapes in some writers
        0x01,      // \u0001
        0x2028,    // \u2028
        '"'));     // \"

    TEST (PhoneMessageText, OnlyTheDesksOwnLinesAreMarkedAsTheDesks)
    {
        // Only the exact sender "DESK" earns the desk marker; the look-alike and the lower-case
        // spelling must not.
        std::vector<ChatMessage> messages {
            { 1, 0, "DESK", "from the desk", false },
            { 2, 0, juce::CharPointer_UTF8 ("D\xd0\x95SK"), "a look-alike", false },
            { 3, 0, "desk", "lower case", false } };

        size_t next = 0;
        const auto msgs = parse (PhoneMessages::chat (messages, next))["msgs"];
        ASSERT_EQ (msgs.size(), 3);
        EXPECT_TRUE ((bool) msgs[0]["desk"]);
        EXPECT_FALSE (msgs[1].hasProperty ("desk"));
        EXPECT_FALSE (msgs[2].hasProperty ("desk"));
    }

    TEST (PhoneMessageText, AStateOfTheLongestLabelsAndLevelsFitsAFrame)
    {
        juce::StringArray names;
        juce::Array<float> levels;

        // Asks for eight channels more than maxStateChannels, with 300-character labels that
        // alternate between a control and a four-byte character, and levels at the float extremes.
        // The encoder must therefore both drop channels and cut labels to fit maxPayloadBytes.
        for (int k = 0; k < PhoneMessages::maxStateChannels + 8; ++k)
        {
            names.add (repeated (k % 2 == 0 ? 0x01 : 0x1f3a4, 300));
            levels.add (k % 2 == 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max());
        }

        // Two channels get labels short enough to pass whole, showing that only labels that do not
        // fit are cut.
        names.set (5, "Lead Vocal");
        names.set (7, repeated (0x1f3a4, 20));

        const auto text = PhoneMessages::state (names, levels);
        ASSERT_LE (text.size(), PhoneMessages::maxPayloadBytes);
        ASSERT_TRUE (Testing::isStrictJson (text));

        const auto channels = parse (text)["channels"];
        ASSERT_EQ (channels.size(), PhoneMessages::maxStateChannels);
        EXPECT_EQ (channels[5]["name"].toString(), "Lead Vocal");
        EXPECT_EQ (channels[7]["name"].toString(), names[7]) << "twenty emoji still fit";

        // A cut label must be a nonempty prefix of the original.
        const auto cut = channels[0]["name"].toString();
        EXPECT_TRUE (cut.isNotEmpty() && names[0].startsWith (cut)) << "a long label is cut, never mangled";
        // A level of float max comes back as 1000, so the encoder caps levels there.
        EXPECT_EQ ((double) channels[0]["db"], 1000.0);
    }

    TEST (PhoneMessageText, LevelsThatAreMissingOrNotFiniteAreSilent)
    {
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        const auto inf = std::numeric_limits<float>::infinity();
        // Four names but three levels: the missing fourth level, the NaN and the negative infinity
        // must all read -120 dB. The finite level must keep its value within 0.05, which allows
        // rounding.
        const auto text = PhoneMessages::state ({ "a", "b", "c", "d" }, { -12.25f, nan, -inf });

        ASSERT_TRUE (Testing::isStrictJson (text)) << text;
        const auto channels = parse (text)["channels"];
        EXPECT_NEAR ((double) channels[0]["db"], -12.25, 0.05);
        EXPECT_EQ ((double) channels[1]["db"], -120.0);
        EXPECT_EQ ((double) channels[2]["db"], -120.0);
        EXPECT_EQ ((double) channels[3]["db"], -120.0);
    }

    TEST (PhoneMessageText, EmptyStateIsStillAMessage)
    {
        // With no channels the message still carries its type and an empty array. It is compared
        // byte for byte, so field order and spacing are fixed.
        EXPECT_EQ (PhoneMessages::state ({}, {}), R"({"type":"state","channels":[]})");
    }

    struct RateCase
    {
        double rate;
        int announced;
    };

    class FormatRate : public testing::TestWithParam<RateCase> {};

    TEST_P (FormatRate, RoundsHalfToEvenAndFallsBackTo48k)
    {
        const auto text = PhoneMessages::format (GetParam().rate);
        ASSERT_TRUE (Testing::isStrictJson (text));
        EXPECT_EQ ((int) parse (text)["rate"], GetParam().announced);
    }

    // 44100.5 gives 44100 and 44101.5 gives 44102, ties going to the even neighbour. Zero,
    // negative, non-finite and out-of-range rates such as 1e12 all announce 48000.
    INSTANTIATE_TEST_SUITE_P (Rates, FormatRate, testing::Values (
        RateCase { 48000.0, 48000 },
        RateCase { 96000.0, 96000 },
        RateCase { 44100.5, 44100 },
        RateCase { 44101.5, 44102 },
        RateCase { 47999.7, 48000 },
        RateCase { 0.0, 48000 },
        RateCase { -1.0, 48000 },
        RateCase { std::numeric_limits<double>::quiet_NaN(), 48000 },
        RateCase { std::numeric_limits<double>::infinity(), 48000 },
        RateCase { 1.0e12, 48000 }));
}
} // namespace Norvane
