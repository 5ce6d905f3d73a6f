/*
 * Tests the PIN buffer and the PIN hash. PinEntry takes only decimal digits, up to four of them.
 * It compares entries by length and by every digit, and it zeroes its storage on clear and on
 * removeLast. PinHash turns a salt and an entry into a lowercase hex digest, and it makes
 * 32-character lowercase hex salts. checkPin accepts only the matching PIN, checked against a
 * well-formed hash and salt. All entries are built through append, so the tests use the same path
 * that typing does.
 */
#include "app/PinHash.h"

#include <gtest/gtest.h>

#include <set>

namespace Norvane
{
namespace
{
    // The value append returns is ignored, so any character it refuses is dropped and the rest
    // still go in.
    PinEntry pinOf (const char* digits)
    {
        PinEntry pin;
        for (auto* c = digits; *c != 0; ++c)
            pin.append (*c);
        return pin;
    }

    TEST (PinEntry, TakesFourDigitsAndNothingElse)
    {
        PinEntry pin;
        // The list includes the characters just below '0' and just above '9' in ASCII, and the
        // terminator, so both ends of the digit range and a zero byte are tested.
        for (char c : { 'a', ' ', '/', ':', '\0' })
            EXPECT_FALSE (pin.append (c)) << (int) c;

        for (char c : { '0', '9', '4', '7' })
            EXPECT_TRUE (pin.append (c));

        EXPECT_TRUE (pin.isComplete());
        // Once four digits are in, append refuses more and the entry stays unchanged.
        EXPECT_FALSE (pin.append ('1')) << "a fifth digit";
        EXPECT_TRUE (pin.sameDigits (pinOf ("0947")));
    }

    TEST (PinEntry, RemovingAndRetypingGivesTheSameEntry)
    {
        auto pin = pinOf ("1234");
        // removeLast reports whether a digit was removed, so it returns false on an empty entry.
        EXPECT_TRUE (pin.removeLast());
        EXPECT_TRUE (pin.removeLast());
        EXPECT_EQ (pin.length(), 2);
        pin.append ('3');
        pin.append ('4');
        EXPECT_TRUE (pin.sameDigits (pinOf ("1234")));

        pin.clear();
        EXPECT_TRUE (pin.isEmpty());
        EXPECT_FALSE (pin.removeLast());
        // An empty entry compares equal to a default-constructed one.
        EXPECT_TRUE (pin.sameDigits (PinEntry()));
    }

    struct SameCase { const char* left; const char* right; bool same; };

    class PinEntrySameTest : public testing::TestWithParam<SameCase> {};

    TEST_P (PinEntrySameTest, ComparesEveryDigitAndTheLength)
    {
        // Each pair is checked both ways, so the comparison must be symmetric. The pair "0" and
        // "00" shows that the length counts even when the shared digits agree.
        EXPECT_EQ (pinOf (GetParam().left).sameDigits (pinOf (GetParam().right)), GetParam().same);
        EXPECT_EQ (pinOf (GetParam().right).sameDigits (pinOf (GetParam().left)), GetParam().same);
    }

    INSTANTIATE_TEST_SUITE_P (Cases, PinEntrySameTest, testing::Values (
        SameCase { "1234", "1234", true },
        SameCase { "1234", "1235", false },
        SameCase { "1234", "0234", false },
        SameCase { "1234", "123", false },
        SameCase { "0", "00", false },
        SameCase { "", "", true }));

    TEST (PinEntry, ClearingWipesTheDigits)
    {
        auto pin = pinOf ("9876");
        pin.clear();
        // clear must zero all maxDigits bytes, not only reset the length, so no typed digit stays
        // in memory.
        for (int i = 0; i < PinEntry::maxDigits; ++i)
            EXPECT_EQ (pin.data()[i], 0) << i;

        auto shorter = pinOf ("55");
        shorter.removeLast();
        // In "55" with the last digit removed, index 1 must read zero.
        EXPECT_EQ (shorter.data()[1], 0) << "a deleted digit is wiped too";
    }

    // Known answers computed outside this code base, from the text
    // salt + "|" + pin + "|kovarnel-sqtz-lok-w2".
    struct HashCase { const char* salt; const char* pin; const char* hash; };

    class PinHashTest : public testing::TestWithParam<HashCase> {};

    TEST_P (PinHashTest, IsTheSaltedPepperedSha256InLowerHex)
    {
        EXPECT_EQ (PinHash::hashPin (GetParam().salt, pinOf (GetParam().pin)), GetParam().hash);
    }

    INSTANTIATE_TEST_SUITE_P (KnownAnswers, PinHashTest, testing::Values (
        HashCase { "00112233445566778899aabbccddeeff", "1234", "be413f03c9b05d2b3535071ac6e23298843c1577dbd0f90efea12cb7f0fa0f86" },
        HashCase { "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "0000", "e8bec468e698ebfb704d1ebf0a07024ee3e51ad26b5c2f3b667b8cee6d6a4a52" }));

    TEST (PinHash, SaltsAreFreshLowerHex)
    {
        std::set<juce::String> seen;

        // Each of the 20 salts must be 32 lowercase hex characters. The set at the end proves that
        // no two of them repeat.
        for (int i = 0; i < 20; ++i)
        {
            const auto salt = PinHash::makeSalt();
            EXPECT_EQ (salt.length(), 32);
            EXPECT_TRUE (salt.containsOnly ("0123456789abcdef")) << salt;
            seen.insert (salt);
        }

        EXPECT_EQ (seen.size(), 20u);
    }

    const juce::String salt = "00112233445566778899aabbccddeeff";
    const juce::String hashOf1234 = "be413f03c9b05d2b3535071ac6e23298843c1577dbd0f90efea12cb7f0fa0f86";

    struct CheckCase
    {
        const char* name;
        juce::String hash, salt;
        const char* pin;
        bool accepted;
    };

    class PinCheckTest : public testing::TestWithParam<CheckCase> {};

    TEST_P (PinCheckTest, AcceptsOnlyTheRightPinAgainstAUsableStore)
    {
        const auto& c = GetParam();
        // Against the known hash of "1234", only the digits "1234" pass. The hash is compared
        // without regard to case. An empty salt, an empty hash, or a hash one character short or
        // long is refused even with the right PIN.
        EXPECT_EQ (PinHash::checkPin (c.hash, c.salt, pinOf (c.pin)), c.accepted);
    }

    // The generator names each instance after its case, so a failure shows which row broke.
    INSTANTIATE_TEST_SUITE_P (Cases, PinCheckTest, testing::Values (
        CheckCase { "right",             hashOf1234, salt, "1234", true },
        CheckCase { "wrongLastDigit",    hashOf1234, salt, "1235", false },
        CheckCase { "wrongFirstDigit",   hashOf1234, salt, "0234", false },
        CheckCase { "tooShort",          hashOf1234, salt, "123", false },
        CheckCase { "empty",             hashOf1234, salt, "", false },
        // Both spell the same digest; refusing it would lock the desk for good.
        CheckCase { "upperCaseHash",     hashOf1234.toUpperCase(), salt, "1234", true },
        CheckCase { "otherSalt",         hashOf1234, "ffeeddccbbaa99887766554433221100", "1234", false },
        CheckCase { "emptySalt",         hashOf1234, {}, "1234", false },
        CheckCase { "emptyHash",         {}, salt, "1234", false },
        CheckCase { "truncatedHash",     hashOf1234.dropLastCharacters (1), salt, "1234", false },
        CheckCase { "hashWithAnExtra",   hashOf1234 + "0", salt, "1234", false }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });
}
}
