#include <gtest/gtest.h>

#include "phone/PhoneInput.h"

#include <string>

namespace Norvane
{
namespace
{
    std::vector<std::uint8_t> bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

    struct Utf8Case
    {
        std::string bytes;
        bool valid;
    };

    class Utf8Validation : public testing::TestWithParam<Utf8Case> {};

    TEST_P (Utf8Validation, AcceptsOnlyStrictUtf8)
    {
        const auto bytes = bytesOf (GetParam().bytes);
        EXPECT_EQ (PhoneInput::isValidUtf8 (bytes.data(), bytes.size()), GetParam().valid);
    }

    INSTANTIATE_TEST_SUITE_P (Sequences, Utf8Validation, testing::Values (
        Utf8Case { "plain ascii", true },
        Utf8Case { "caf\xc3\xa9", true },
        Utf8Case { "\xe2\x82\xac", true },                 // euro sign
        Utf8Case { "\xf0\x9f\x8e\xa7", true },             // headphones emoji
        Utf8Case { std::string ("a\0b", 3), true },
        Utf8Case { "\xc3", false },                        // cut short
        Utf8Case { "\xe2\x82", false },
        Utf8Case { "\x80", false },                        // stray continuation
        Utf8Case { "\xc0\xaf", false },                    // overlong slash
        Utf8Case { "\xe0\x80\xaf", false },
        Utf8Case { "\xed\xa0\x80", false },                // surrogate
        Utf8Case { "\xf4\x90\x80\x80", false },            // above U+10FFFF
        Utf8Case { "\xff", false },
        Utf8Case { "ok\xc3(", false }));

    TEST (MessageParsing, AFrameOfOpeningBracketsIsRefusedWithoutRecursion)
    {
        EXPECT_TRUE (PhoneInput::parseMessage (bytesOf (std::string (100000, '['))).isVoid());
        EXPECT_TRUE (PhoneInput::parseMessage (bytesOf (std::string (100000, '{'))).isVoid());
    }

    struct ParseCase
    {
        std::string text;
        bool object;
    };

    class MessageShape : public testing::TestWithParam<ParseCase> {};

    TEST_P (MessageShape, OnlyShallowObjectsComeThrough)
    {
        EXPECT_EQ (PhoneInput::parseMessage (bytesOf (GetParam().text)).getDynamicObject() != nullptr, GetParam().object);
    }

    INSTANTIATE_TEST_SUITE_P (Texts, MessageShape, testing::Values (
        ParseCase { R"({"type":"select","i":3})", true },
        ParseCase { R"({"type":"chat","text":"[[[[[[[[[[[[[[[[[[[[","from":"x"})", true },   // brackets in a string
        ParseCase { R"({"a":[[[[[[[1]]]]]]]})", true },                                   // depth 8
        ParseCase { R"({"a":[[[[[[[[1]]]]]]]]})", false },                                // depth 9
        ParseCase { R"([1,2,3])", false },
        ParseCase { R"("auth")", false },
        ParseCase { R"({"type":"auth")", false },
        ParseCase { "", false },
        ParseCase { "\xc3", false }));

    struct SelectCase
    {
        const char* text;
        std::optional<int> channel;
    };

    class SelectValue : public testing::TestWithParam<SelectCase> {};

    TEST_P (SelectValue, TakesNumbersFromMinusOneTo63Only)
    {
        const auto message = PhoneInput::parseMessage (bytesOf (GetParam().text));
        ASSERT_TRUE (message.isObject());
        EXPECT_EQ (PhoneInput::selectedChannel (message), GetParam().channel);
    }

    INSTANTIATE_TEST_SUITE_P (Values, SelectValue, testing::Values (
        SelectCase { R"({"type":"select","i":0})", 0 },
        SelectCase { R"({"type":"select","i":63})", 63 },
        SelectCase { R"({"type":"select","i":-1})", -1 },
        SelectCase { R"({"type":"select"})", -1 },
        SelectCase { R"({"type":"select","i":64})", std::nullopt },
        SelectCase { R"({"type":"select","i":-2})", std::nullopt },
        SelectCase { R"({"type":"select","i":4294967299})", std::nullopt },   // would wrap to 3 as an int
        SelectCase { R"({"type":"select","i":1e300})", std::nullopt },
        SelectCase { R"({"type":"select","i":"7"})", std::nullopt },
        SelectCase { R"({"type":"select","i":[7]})", std::nullopt },
        SelectCase { R"({"type":"select","i":12.0})", 12 }));

    struct NameCase
    {
        juce::var from;
        const char* expected;
    };

    class PhoneNames : public testing::TestWithParam<NameCase> {};

    TEST_P (PhoneNames, NeverPassForTheDeskNorCarryControlCharacters)
    {
        EXPECT_EQ (PhoneInput::phoneName (GetParam().from), juce::String (juce::CharPointer_UTF8 (GetParam().expected)));
    }

    INSTANTIATE_TEST_SUITE_P (Names, PhoneNames, testing::Values (
        NameCase { "PHONE", "PHONE" },
        NameCase { "  Stage Left  ", "Stage Left" },
        NameCase { "      ", "PHONE" },
        NameCase { juce::var(), "PHONE" },
        NameCase { 42, "PHONE" },
        NameCase { "DESK", "PHONE" },
        NameCase { "desk", "PHONE" },
        NameCase { " DeSk\t", "PHONE" },
        NameCase { "Desk 2", "Desk 2" },
        NameCase { "A\nB\x07" "C", "A B C" },
        NameCase { "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWX" }));

    TEST (PhoneText, ControlCharactersBecomeBlanksAndNonStringsAreEmpty)
    {
        EXPECT_EQ (PhoneInput::phoneText ("line1\r\nline2\x1b[31m"), "line1  line2 [31m");
        EXPECT_EQ (PhoneInput::phoneText (juce::var (juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xc2\x85")))),
                   juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9  ")));
        EXPECT_TRUE (PhoneInput::phoneText (juce::var (12)).isEmpty());
    }
}
} // namespace Norvane
