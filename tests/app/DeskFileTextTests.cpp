#include "app/DeskFileText.h"
#include "app/DeskSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace Norvane
{
namespace
{
    struct DecodeCase
    {
        const char* name;
        std::string bytes;
        const char* text;   // as UTF-8
    };

    class DeskFileTextDecode : public testing::TestWithParam<DecodeCase> {};

    TEST_P (DeskFileTextDecode, ReadsUtf8Strictly)
    {
        const auto& c = GetParam();
        EXPECT_EQ (DeskFileText::decode (c.bytes.data(), c.bytes.size()), juce::String::fromUTF8 (c.text));
    }

    INSTANTIATE_TEST_SUITE_P (Bytes, DeskFileTextDecode, testing::Values (
        DecodeCase { "validUtf8StaysAsItIs",   "{\"n\": \"Ch\xc3\xb6r \xf0\x9f\x8e\xa4\"}", "{\"n\": \"Ch\xc3\xb6r \xf0\x9f\x8e\xa4\"}" },
        DecodeCase { "beyondUnicodeIsNoCharacter", "\"\xfa\x97\x97\x97\x97\"",            "\"?????\"" },
        DecodeCase { "overlongQuoteIsNoQuote", "\"a\xc0\xa2\"",                           "\"a??\"" },
        DecodeCase { "loneSurrogateIsNoCharacter", "\"\xed\xa0\xbd\"",                    "\"???\"" },
        DecodeCase { "byteOrderMarkIsSkipped", "\xef\xbb\xbf{}",                          "{}" },
        DecodeCase { "aZeroByteEndsTheText",   std::string ("{}\0{\"x\"", 7),             "{}" },
        DecodeCase { "empty",                  "",                                        "" }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST (DeskFileText, WhatTheDeskSavesFromAFileWithBadBytesLoadsBackTheSame)
    {
        // The pin hash of an input a fuzzing session found: JUCE's lenient
        // reading made FA 97 97 97 97 a character beyond Unicode, which its
        // writer stored as a false surrogate pair that read back as others.
        const std::string file = "{\"pinHash\": \"abababa\xff" "bb\x98\x97\xfa\x97\x97\x97\x97\x97\x97\x97\x97" "0,0\"}";

        DeskSettings loaded;
        ASSERT_TRUE (loaded.applyJsonText (DeskFileText::decode (file.data(), file.size())));
        EXPECT_EQ (loaded.pinHash, "abababa?bb???????????0,0");

        DeskSettings reloaded;
        ASSERT_TRUE (reloaded.applyJsonText (loaded.toJsonText()));
        EXPECT_EQ (reloaded.pinHash, loaded.pinHash);
    }

    TEST (DeskFileText, AFileBeyondTheBoundReadsAsNone)
    {
        const juce::TemporaryFile temporary;
        const auto file = temporary.getFile();
        EXPECT_FALSE (DeskFileText::read (file).has_value()) << "missing";

        const auto padded = [&file] (juce::int64 size)
        {
            file.deleteFile();
            juce::FileOutputStream out (file);
            out.writeText ("[]", false, false, nullptr);
            out.writeRepeatedByte (' ', (size_t) (size - 2));
        };

        padded (DeskFileText::maxBytes);
        const auto atTheBound = DeskFileText::read (file);
        ASSERT_TRUE (atTheBound.has_value());
        EXPECT_EQ (atTheBound->length(), (int) DeskFileText::maxBytes);

        padded (DeskFileText::maxBytes + 1);
        EXPECT_FALSE (DeskFileText::read (file).has_value());
    }
}
}
