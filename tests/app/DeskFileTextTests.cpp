/*
 * Checks how DeskFileText turns a desk file's raw bytes into text and manages the file on disk.
 * decode must keep valid UTF-8, turn each byte of the malformed sequences tested here into a
 * question mark, drop a leading byte order mark and stop at a zero byte. load must report a file
 * as missing, text or unreadable depending on its existence and on maxBytes. keepAside must move a
 * file to the first free backup name, which asideName reports. A round trip through DeskSettings
 * shows that text decoded from bad bytes saves and reloads unchanged.
 */
#include "app/DeskFileText.h"
#include "app/DeskSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace Norvane
{
namespace
{
    // One input byte string and the text decode must produce from it; name becomes the generated
    // test's suffix.
    struct DecodeCase
    {
        const char* name;
        // Held as std::string so an embedded zero byte survives; the zero-byte case builds it with
        // an explicit length of 7.
        std::string bytes;
        const char* text;   // as UTF-8
    };

    class DeskFileTextDecode : public testing::TestWithParam<DecodeCase> {};

    TEST_P (DeskFileTextDecode, ReadsUtf8Strictly)
    {
        const auto& c = GetParam();
        // The expected text goes through fromUTF8 as well, so both sides compare as decoded
        // juce::Strings and the replacement question marks are plain ASCII.
        EXPECT_EQ (DeskFileText::decode (c.bytes.data(), c.bytes.size()), juce::String::fromUTF8 (c.text));
    }

    // Each malformed run yields one question mark per byte here: five bytes give five, the
    // two-byte overlong form gives two, the three-byte surrogate gives three. The seven-byte zero
    // case must stop after "{}".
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
        // The expected hash counts the replacements: one for the lone FF byte, then eleven for the
        // two continuation bytes and the nine-byte run after "bb".
        ASSERT_TRUE (loaded.applyJsonText (DeskFileText::decode (file.data(), file.size())));
        EXPECT_EQ (loaded.pinHash, "abababa?bb???????????0,0");

        DeskSettings reloaded;
        // Saving the loaded settings and reading them back must give the same hash, so the
        // replaced characters neither grow nor change on the second pass.
        ASSERT_TRUE (reloaded.applyJsonText (loaded.toJsonText()));
        EXPECT_EQ (reloaded.pinHash, loaded.pinHash);
    }

    TEST (DeskFileText, AFileBeyondTheBoundIsUnreadable)
    {
        using Kind = DeskFileText::Contents::Kind;
        const juce::TemporaryFile temporary;
        const auto file = temporary.getFile();
        // The temporary path names no file yet, so load must report it as missing rather than as
        // unreadable.
        EXPECT_EQ (DeskFileText::load (file).kind, Kind::missing);

        // Writes "[]" followed by spaces to reach exactly size bytes, with no byte order mark. The
        // file is deleted first because a FileOutputStream on an existing file appends to it.
        const auto padded = [&file] (juce::int64 size)
        {
            file.deleteFile();
            juce::FileOutputStream out (file);
            out.writeText ("[]", false, false, nullptr);
            out.writeRepeatedByte (' ', (size_t) (size - 2));
        };

        padded (DeskFileText::maxBytes);
        const auto atTheBound = DeskFileText::load (file);
        ASSERT_EQ (atTheBound.kind, Kind::text);
        // Every byte is ASCII, so a file of maxBytes bytes decodes to exactly maxBytes characters.
        EXPECT_EQ (atTheBound.text.length(), (int) DeskFileText::maxBytes);

        padded (DeskFileText::maxBytes + 1);
        EXPECT_EQ (DeskFileText::load (file).kind, Kind::unreadable);
    }

    TEST (DeskFileText, KeepingAsideTakesTheFirstFreeName)
    {
        const juce::TemporaryFile folder;
        ASSERT_TRUE (folder.getFile().createDirectory());
        const auto file = folder.getFile().getChildFile ("settings.json");

        // With nothing at the path, keepAside has nothing to move and must still report success.
        EXPECT_TRUE (DeskFileText::keepAside (file)) << "nothing there: the path is free";

        // Each round puts new content at the original name and moves it aside, so the name must be
        // free again after every call.
        for (const auto* text : { "first", "second", "third" })
        {
            ASSERT_TRUE (file.replaceWithText (text));
            ASSERT_TRUE (DeskFileText::keepAside (file));
            EXPECT_FALSE (file.exists());
        }

        // The first backup takes ".bak" and later ones ".bak2", ".bak3", so numbering skips 1, and
        // asideName then proposes ".bak4".
        EXPECT_EQ (folder.getFile().getChildFile ("settings.json.bak").loadFileAsString(), "first");
        EXPECT_EQ (folder.getFile().getChildFile ("settings.json.bak2").loadFileAsString(), "second");
        EXPECT_EQ (folder.getFile().getChildFile ("settings.json.bak3").loadFileAsString(), "third");
        EXPECT_EQ (DeskFileText::asideName (file).getFileName(), "settings.json.bak4");
    }
}
}
