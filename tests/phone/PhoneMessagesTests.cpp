#include <gtest/gtest.h>

#include "phone/PhoneMessages.h"
#include "support/StrictJson.h"

#include <cmath>
#include <limits>

namespace Norvane
{
namespace
{
    juce::var parse (const std::string& text)
    {
        return juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
    }

    juce::String everyControlCharacter()
    {
        juce::String text ("start");

        for (juce::juce_wchar c = 1; c < 0x20; ++c)
            text += juce::String::charToString (c);

        return text + "\x7f\"quoted\" back\\slash " + juce::String::charToString (0x2028) + " end";
    }

    TEST (PhoneMessageText, LabelsWithEveryControlCharacterStayStrictJson)
    {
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
        std::vector<ChatMessage> messages {
            { 7, 1765600000123, "DESK", everyControlCharacter(), true },
            { 8, 1765600000456, "Stage \"L\"", "</script><b>hi</b>", false } };

        const auto text = PhoneMessages::chat (messages);

        ASSERT_TRUE (Testing::isStrictJson (text)) << text;
        const auto msgs = parse (text)["msgs"];
        ASSERT_EQ (msgs.size(), 2);
        EXPECT_EQ (msgs[0]["text"].toString(), messages[0].text);
        EXPECT_EQ ((juce::int64) msgs[0]["t"], 1765600000123);
        EXPECT_TRUE ((bool) msgs[0]["flash"]);
        EXPECT_EQ (msgs[1]["from"].toString(), "Stage \"L\"");
        EXPECT_FALSE ((bool) msgs[1]["flash"]);
    }

    TEST (PhoneMessageText, LevelsThatAreMissingOrNotFiniteAreSilent)
    {
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        const auto inf = std::numeric_limits<float>::infinity();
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
