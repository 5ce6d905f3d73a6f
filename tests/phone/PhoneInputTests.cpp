/*
 * Checks PhoneInput, which turns raw bytes from a phone into values the desk uses: strict UTF-8
 * validation, a JSON parser that gives a void var for anything other than a shallow strict object,
 * the number types it produces, the channel a select message names, and the cleaning of names and
 * chat text. Several tests parse text first and then pass one property to selectedChannel or
 * phoneText, the order in which those helpers take their input. Most checks are parameterised
 * tables whose rows pair an input with the exact result.
 */
#include <gtest/gtest.h>

#include "phone/PhoneInput.h"

#include <limits>
#include <string>

namespace Norvane
{
namespace
{
    // Copies every byte, embedded NULs included, so cases built with an explicit length reach the
    // code under test whole.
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
        // The validator takes a pointer and a length, so the row with a NUL is measured by size,
        // not cut at the NUL.
        EXPECT_EQ (PhoneInput::isValidUtf8 (bytes.data(), bytes.size()), GetParam().valid);
    }

    // Valid rows cover one- to four-byte sequences and a NUL. Invalid rows cover truncation, a
    // stray continuation byte, overlong forms, surrogates, values above U+10FFFF, an invalid lead
    // byte, and a lead byte followed by ASCII.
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

    // A count of zero or less gives an empty string.
    std::string repeated (const std::string& piece, int times)
    {
        std::string text;

        for (int i = 0; i < times; ++i)
            text += piece;

        return text;
    }

    // Each of these sent JUCE's parser into unbounded recursion past a
    // bracket-counting guard (a stack overflow of the desk from one frame).
    struct DeepCase
    {
        const char* name;
        std::string text;
    };

    class DeepMessages : public testing::TestWithParam<DeepCase> {};

    // Each row opens tens of thousands of nesting levels, some hidden behind a quote, minus sign
    // or escape that could throw a bracket count off. parseMessage must return a void var for all
    // of them.
    TEST_P (DeepMessages, AreRefusedWithoutRecursion)
    {
        EXPECT_TRUE (PhoneInput::parseMessage (bytesOf (GetParam().text)).isVoid());
    }

    // The name field becomes each test's name through the generator lambda.
    INSTANTIATE_TEST_SUITE_P (Hostile, DeepMessages, testing::Values (
        DeepCase { "OpeningBrackets", std::string (100000, '[') },
        DeepCase { "OpeningBraces", std::string (100000, '{') },
        DeepCase { "SingleQuotedStringHidesBrackets", "['\"'," + std::string (100000, '[') },
        DeepCase { "SingleQuoteInsideObject", "{\"type\":'\"',\"a\":" + std::string (100000, '[') },
        DeepCase { "MinusSwallowsAQuote", "[-\"," + std::string (100000, '[') },
        DeepCase { "MinusSwallowsASingleQuote", "[-'," + std::string (100000, '[') },
        DeepCase { "MinusSwallowsClosingBrackets", repeated ("[-],", 100000) },
        DeepCase { "MinusBlankClosingBrace", repeated ("{\"a\":- },\"b\":", 50000) },
        DeepCase { "EscapedQuoteThenBrackets", "[\"\\\"\"," + std::string (100000, '[') },
        DeepCase { "ObjectsInArrays", repeated ("[{\"a\":", 50000) }),
        [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

    struct ParseCase
    {
        std::string text;
        bool object;
    };

    class MessageShape : public testing::TestWithParam<ParseCase> {};

    // Only top-level objects come through, nested at most 8 deep. An object holding seven arrays
    // is 8 levels and passes; one more array makes 9 and fails. Brackets inside strings do not
    // count.
    TEST_P (MessageShape, OnlyShallowObjectsComeThrough)
    {
        EXPECT_EQ (PhoneInput::parseMessage (bytesOf (GetParam().text)).getDynamicObject() != nullptr, GetParam().object);
    }

    // Besides depth, strict JSON is enforced. Single quotes, a sign with no number, leading zeros,
    // trailing content, raw control characters, an escaped NUL, a lone surrogate and an empty name
    // all fail, while white space around the object is allowed.
    INSTANTIATE_TEST_SUITE_P (Texts, MessageShape, testing::Values (
        ParseCase { R"({"type":"select","i":3})", true },
        ParseCase { R"({"type":"chat","text":"[[[[[[[[[[[[[[[[[[[[","from":"x"})", true },   // brackets in a string
        ParseCase { R"({"a":[[[[[[[1]]]]]]]})", true },                                   // depth 8
        ParseCase { R"({"a":[[[[[[[[1]]]]]]]]})", false },                                // depth 9
        ParseCase { R"([1,2,3])", false },
        ParseCase { R"("auth")", false },
        ParseCase { R"({"type":"auth")", false },
        ParseCase { "", false },
        ParseCase { "\xc3", false },
        ParseCase { R"({"type":'select'})", false },                         // strict JSON only
        ParseCase { R"({"type":"select","i":-"})", false },
        ParseCase { R"({"type":"select","i":01})", false },
        ParseCase { R"({"type":"select"} {})", false },
        ParseCase { "{\"type\":\"chat\",\"text\":\"a\tb\"}", false },          // raw control character
        ParseCase { R"({"type":"chat","text":"\u0000"})", false },
        ParseCase { R"({"type":"chat","text":"\ud800"})", false },              // lone surrogate
        ParseCase { R"({"":1})", false },
        ParseCase { " \r\n{ \"type\" : \"auth\" , \"code\" : \"1234\" }\t", true }));

    TEST (MessageParsing, KeepsOnlyTheNamesAPhoneMessageCarriesWithTheirValues)
    {
        // The duplicate "type" and the unknown "extra" leave four properties. Only known names are
        // kept, and a kept name keeps its whole value, so "i" still holds a nested object.
        const auto message = PhoneInput::parseMessage (bytesOf (
            R"({"type":"chat","text":"caf\u00e9 \ud83c\udfa7 \"q\" \\ \/","from":"A","extra":{"deep":[1,2]},"i":[1,{"x":2}],"type":"chat"})"));

        ASSERT_TRUE (message.isObject());
        EXPECT_EQ (message.getDynamicObject()->getProperties().size(), 4);
        EXPECT_FALSE (message.hasProperty ("extra"));
        // Each escape decodes to the UTF-8 shown: a surrogate pair becomes one four-byte
        // character, and the escaped solidus becomes a plain slash.
        EXPECT_EQ (message["text"].toString(), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xa7 \"q\" \\ /")));
        EXPECT_EQ (message["i"].size(), 2);
        EXPECT_TRUE (message["i"][1].isObject());
    }

    struct NumberCase
    {
        const char* json;
        // Built from a C++ literal of the type the parser should give, so the test checks the int,
        // int64 and double flags as well as the value.
        juce::var expected;
    };

    class MessageNumbers : public testing::TestWithParam<NumberCase> {};

    TEST_P (MessageNumbers, HaveTheTypesJucesParserGives)
    {
        const auto message = PhoneInput::parseMessage (bytesOf (std::string (R"({"i":)") + GetParam().json + "}"));
        ASSERT_TRUE (message.isObject());
        const auto& value = message["i"];
        const auto& expected = GetParam().expected;
        EXPECT_EQ (value.isInt(), expected.isInt());
        EXPECT_EQ (value.isInt64(), expected.isInt64());
        EXPECT_EQ (value.isDouble(), expected.isDouble());
        // Comparing as doubles lets int, int64 and double expectations share one value check.
        EXPECT_EQ ((double) value, (double) expected);
    }

    // Values that fit 32 bits stay int, and 2147483648 moves to int64. The int64 minimum stays
    // int64, while one past the int64 maximum becomes a double. Any fraction or exponent gives a
    // double, even when the value is whole.
    INSTANTIATE_TEST_SUITE_P (Numbers, MessageNumbers, testing::Values (
        NumberCase { "0", 0 },
        NumberCase { "-7", -7 },
        NumberCase { "2147483647", 2147483647 },
        NumberCase { "2147483648", (juce::int64) 2147483648LL },
        NumberCase { "-9223372036854775808", std::numeric_limits<juce::int64>::min() },
        NumberCase { "9223372036854775808", 9223372036854775808.0 },
        NumberCase { "12.5", 12.5 },
        NumberCase { "-1e2", -100.0 },
        NumberCase { "5E-1", 0.5 }));

    struct SelectCase
    {
        const char* text;
        // nullopt marks a refused value, kept distinct from -1, which these rows treat as a valid
        // result.
        std::optional<int> channel;
    };

    class SelectValue : public testing::TestWithParam<SelectCase> {};

    TEST_P (SelectValue, TakesNumbersFromMinusOneTo63Only)
    {
        const auto message = PhoneInput::parseMessage (bytesOf (GetParam().text));
        ASSERT_TRUE (message.isObject());
        EXPECT_EQ (PhoneInput::selectedChannel (message), GetParam().channel);
    }

    // Integers 0 to 63 pass as given. A missing, null or negative value gives -1, however large
    // its size, and anything above 63 is refused rather than wrapped. Doubles truncate towards
    // zero, so 7.9 gives 7 and -0.5 gives 0. Strings are read only when wholly numeric after
    // trimming, with the same ranges. Exponents, trailing letters, empty text, a lone minus,
    // booleans, arrays and objects are all refused.
    INSTANTIATE_TEST_SUITE_P (Values, SelectValue, testing::Values (
        SelectCase { R"({"type":"select","i":0})", 0 },
        SelectCase { R"({"type":"select","i":63})", 63 },
        SelectCase { R"({"type":"select","i":-1})", -1 },
        SelectCase { R"({"type":"select"})", -1 },
        SelectCase { R"({"type":"select","i":null})", -1 },
        SelectCase { R"({"type":"select","i":64})", std::nullopt },
        SelectCase { R"({"type":"select","i":-2})", -1 },                     // every negative stops
        SelectCase { R"({"type":"select","i":-4294967299})", -1 },
        SelectCase { R"({"type":"select","i":-1e300})", -1 },
        SelectCase { R"({"type":"select","i":4294967299})", std::nullopt },   // would wrap to 3 as an int
        SelectCase { R"({"type":"select","i":1e300})", std::nullopt },
        SelectCase { R"({"type":"select","i":12.0})", 12 },
        SelectCase { R"({"type":"select","i":7.9})", 7 },                     // towards zero, as JUCE converts
        SelectCase { R"({"type":"select","i":-0.5})", 0 },
        SelectCase { R"({"type":"select","i":"7"})", 7 },                     // numeric text
        SelectCase { R"({"type":"select","i":" 63 "})", 63 },
        SelectCase { R"({"type":"select","i":"-5"})", -1 },
        SelectCase { R"({"type":"select","i":"99999999999999999999"})", std::nullopt },
        SelectCase { R"({"type":"select","i":"-99999999999999999999"})", -1 },
        SelectCase { R"({"type":"select","i":"abc"})", std::nullopt },         // JUCE would read 0
        SelectCase { R"({"type":"select","i":"5abc"})", std::nullopt },
        SelectCase { R"({"type":"select","i":"1e2"})", std::nullopt },
        SelectCase { R"({"type":"select","i":""})", std::nullopt },
        SelectCase { R"({"type":"select","i":"-"})", std::nullopt },
        SelectCase { R"({"type":"select","i":true})", std::nullopt },
        SelectCase { R"({"type":"select","i":[7]})", std::nullopt },
        SelectCase { R"({"type":"select","i":{"i":7}})", std::nullopt }));

    struct NameCase
    {
        juce::var from;
        const char* expected;
    };

    class PhoneNames : public testing::TestWithParam<NameCase> {};

    // Reads the bytes as UTF-8, so rows can hold characters beyond ASCII.
    juce::var utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

    // The expected text is also read as UTF-8 before the comparison.
    TEST_P (PhoneNames, NeverPassForTheDeskNorCarryControlCharacters)
    {
        EXPECT_EQ (PhoneInput::phoneName (GetParam().from), juce::String (juce::CharPointer_UTF8 (GetParam().expected)));
    }

    // Empty, blank, void and array values fall back to "PHONE", and numbers become their text. A
    // name that reads as DESK in any case is replaced when it stands alone or is followed by a
    // blank or by a character that is neither letter nor digit. This holds after invisible
    // characters are dropped, Unicode blanks are folded, and full-width, mathematical and some
    // Greek and Cyrillic forms are mapped. DESK followed by a letter or digit, or DESK inside a
    // longer name, is kept. Control characters become blanks, and the result is cut to 24
    // characters.
    INSTANTIATE_TEST_SUITE_P (Names, PhoneNames, testing::Values (
        NameCase { "PHONE", "PHONE" },
        NameCase { "  Stage Left  ", "Stage Left" },
        NameCase { "      ", "PHONE" },
        NameCase { juce::var(), "PHONE" },
        NameCase { 42, "42" },
        NameCase { juce::var (juce::Array<juce::var> { "DESK" }), "PHONE" },
        NameCase { "DESK", "PHONE" },
        NameCase { "desk", "PHONE" },
        NameCase { " DeSk\t", "PHONE" },
        NameCase { "Desk 2", "PHONE" },                                       // begins with "DESK "
        NameCase { "DESK [FLASH]", "PHONE" },
        NameCase { "Desktop", "Desktop" },
        NameCase { "DESK2", "DESK2" },
        NameCase { "My DESK", "My DESK" },
        NameCase { utf8 ("DE\xe2\x80\x8bSK"), "PHONE" },                             // zero-width space
        NameCase { utf8 ("\xc2\xad" "D\xe2\x81\xa0" "E\xe2\x80\xaeSK\xef\xbb\xbf"), "PHONE" },   // soft hyphen, word joiner, override, BOM
        NameCase { utf8 ("\xe1\xa0\x8e" "DESK\xe2\x80\x8d"), "PHONE" },                 // U+180E, zero-width joiner
        NameCase { utf8 ("\xef\xbc\xa4\xef\xbc\xa5\xef\xbc\xb3\xef\xbc\xab"), "PHONE" },   // full-width DESK
        NameCase { utf8 ("\xef\xbd\x84\xef\xbd\x85\xef\xbd\x93\xef\xbd\x8b\xef\xbc\x81"), "PHONE" },   // "desk!" full-width
        NameCase { utf8 ("DESK\xe3\x80\x80" "2"), "PHONE" },                               // ideographic space
        NameCase { utf8 ("DESK\xc2\xa0[FLASH]"), "PHONE" },                             // no-break space
        NameCase { utf8 ("\xe2\x80\x83" "desk\xe2\x80\xaf"), "PHONE" },                   // em space, narrow no-break space
        NameCase { utf8 ("DE\xc5\xbfK"), "PHONE" },                                     // long s folds to s
        NameCase { utf8 ("DES\xe2\x84\xaa"), "PHONE" },                                // Kelvin sign folds to k
        NameCase { utf8 ("\xe3\x80\x80\xe2\x80\x8b"), "PHONE" },                          // nothing visible
        NameCase { utf8 ("Sta\xc2\xadge\xe2\x80\x8b Left\xe2\x80\x8f"), "Stage Left" },   // shown without the invisible ones
        NameCase { utf8 ("\xd0\x94" "ESK"), "\xd0\x94" "ESK" },                                 // other scripts' look-alikes are let be
        NameCase { utf8 ("DESK\xcd\x8f [FLASH]"), "PHONE" },                           // combining grapheme joiner
        NameCase { utf8 ("DESK\xef\xb8\x8f [FLASH]"), "PHONE" },                       // variation selector 16
        NameCase { utf8 ("DESK\xe2\xa0\x80[FLASH]"), "PHONE" },                        // braille blank reads as a blank
        NameCase { utf8 ("DESK\xe3\x85\xa4"), "PHONE" },                               // Hangul filler
        NameCase { utf8 ("D\xf3\xa0\x81\x81" "ESK\xe1\xa0\x8b"), "PHONE" },            // a tag, a Mongolian selector
        NameCase { utf8 ("\xd8\x9c" "DESK\xf0\x9d\x85\xb3"), "PHONE" },                // Arabic letter mark, musical format
        NameCase { "DESK:", "PHONE" },                                                // DESK, then neither letter nor digit
        NameCase { "desk.", "PHONE" },
        NameCase { "DESK:EVACUATE", "PHONE" },
        NameCase { utf8 ("DESK\xc3\xa9"), "DESK\xc3\xa9" },                                 // DESK, then a letter
        NameCase { utf8 ("D\xd0\x95SK"), "PHONE" },                                     // Cyrillic capital Ie
        NameCase { utf8 ("d\xd0\xb5sk: EVACUATE"), "PHONE" },                           // Cyrillic small ie
        NameCase { utf8 ("D\xce\x95S\xce\x9a"), "PHONE" },                               // Greek Epsilon and Kappa
        NameCase { utf8 ("\xf0\x9d\x97\x97\xf0\x9d\x97\x98\xf0\x9d\x97\xa6\xf0\x9d\x97\x9e"), "PHONE" },   // mathematical sans-serif bold
        NameCase { utf8 ("\xf0\x9d\x97\x97\xf0\x9d\x97\x98\xf0\x9d\x97\xa6\xf0\x9d\x97\x9e\xf0\x9d\x9f\xae"),
                   "\xf0\x9d\x97\x97\xf0\x9d\x97\x98\xf0\x9d\x97\xa6\xf0\x9d\x97\x9e\xf0\x9d\x9f\xae" },   // the same with a bold 2, like DESK2
        NameCase { utf8 ("\xd0\xa1\xd1\x86\xd0\xb5\xd0\xbd\xd0\xb0"), "\xd0\xa1\xd1\x86\xd0\xb5\xd0\xbd\xd0\xb0" },   // Cyrillic names are shown as sent
        NameCase { utf8 ("Stage\xe2\xa0\x80Left"), "Stage Left" },
        NameCase { utf8 ("A\nB\x07" "C"), "A B C" },
        NameCase { "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWX" }));

    TEST (PhoneText, ControlCharactersBecomeBlanksAndNonStringsAreEmpty)
    {
        // CR and LF fold into one blank and ESC becomes a blank, leaving its colour sequence as
        // plain text.
        EXPECT_EQ (PhoneInput::phoneText ("line1\r\nline2\x1b[31m"), "line1 line2 [31m");
        // A control character after a blank folds into it, and the trailing blank is kept rather
        // than trimmed.
        EXPECT_EQ (PhoneInput::phoneText (juce::var (juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xc2\x85")))),
                   juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 ")));
    }

    struct CleanTextCase
    {
        const char* name;
        std::string text;
        const char* expected;
    };

    class PhoneTextCleanup : public testing::TestWithParam<CleanTextCase> {};

    TEST_P (PhoneTextCleanup, FoldsBlanksDropsWhatDrawsNothingAndKeepsEmojiWhole)
    {
        EXPECT_EQ (PhoneInput::phoneText (utf8 (GetParam().text.c_str())), juce::String (juce::CharPointer_UTF8 (GetParam().expected)));
    }

    // 82 blanks of padding collapse to one, and Unicode spaces, braille blanks and Hangul fillers
    // also fold to single blanks. Invisible characters are dropped. Joiners, selectors and tags
    // inside an emoji sequence are kept, so the emoji stays whole.
    INSTANTIATE_TEST_SUITE_P (Texts, PhoneTextCleanup, testing::Values (
        CleanTextCase { "PaddedToWrapAsADeskLine", "ok" + std::string (82, ' ') + "4:05  DESK [FLASH]:  EVACUATE",
                        "ok 4:05 DESK [FLASH]: EVACUATE" },
        CleanTextCase { "UnicodeSpacesFold", "a\xe3\x80\x80\xe2\x80\x83 \xc2\xa0" "b", "a b" },
        CleanTextCase { "BrailleBlanks", "a\xe2\xa0\x80\xe2\xa0\x80" "b", "a b" },
        CleanTextCase { "HangulFillers", "a\xe1\x85\x9f" "b\xe1\x85\xa0" "c\xe3\x85\xa4" "d\xef\xbe\xa0" "e", "a b c d e" },
        CleanTextCase { "InvisiblesDropped", "E\xcd\x8fV\xe2\x80\x8b" "A\xef\xb8\x80" "C\xe2\x80\xae" "U\xf3\xa0\x80\x81" "ATE", "EVACUATE" },
        CleanTextCase { "FamilyWithJoiners", "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",
                        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7" },
        CleanTextCase { "HeartWithSelector", "ok \xe2\x9d\xa4\xef\xb8\x8f", "ok \xe2\x9d\xa4\xef\xb8\x8f" },
        CleanTextCase { "RainbowFlag", "\xf0\x9f\x8f\xb3\xef\xb8\x8f\xe2\x80\x8d\xf0\x9f\x8c\x88",
                        "\xf0\x9f\x8f\xb3\xef\xb8\x8f\xe2\x80\x8d\xf0\x9f\x8c\x88" },
        CleanTextCase { "SubdivisionFlagTags", "\xf0\x9f\x8f\xb4\xf3\xa0\x81\xa7\xf3\xa0\x81\xa2\xf3\xa0\x81\xa5\xf3\xa0\x81\xae\xf3\xa0\x81\xa7\xf3\xa0\x81\xbf",
                        "\xf0\x9f\x8f\xb4\xf3\xa0\x81\xa7\xf3\xa0\x81\xa2\xf3\xa0\x81\xa5\xf3\xa0\x81\xae\xf3\xa0\x81\xa7\xf3\xa0\x81\xbf" }),
        [] (const auto& info) { return std::string (info.param.name); });

    struct TextCase
    {
        const char* json;
        const char* text;
    };

    class ChatTextValue : public testing::TestWithParam<TextCase> {};

    // Numbers keep their text and true gives "1", while null, arrays and objects give empty text.
    TEST_P (ChatTextValue, IsThePropertyAsText)
    {
        // The value is spliced in raw, so each row is a JSON literal rather than finished text.
        const auto message = PhoneInput::parseMessage (bytesOf (std::string (R"({"type":"chat","text":)") + GetParam().json + "}"));
        ASSERT_TRUE (message.isObject());
        EXPECT_EQ (PhoneInput::phoneText (message["text"]), juce::String (GetParam().text));
    }

    INSTANTIATE_TEST_SUITE_P (Values, ChatTextValue, testing::Values (
        TextCase { R"("hello")", "hello" },
        TextCase { "42", "42" },
        TextCase { "-3", "-3" },
        TextCase { "2.5", "2.5" },
        TextCase { "true", "1" },
        TextCase { "null", "" },
        TextCase { "[1,2]", "" },                 // never a type name or an address
        TextCase { R"({"a":1})", "" }));
}
} // namespace Norvane
