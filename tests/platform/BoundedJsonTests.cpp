/*
 * Tests BoundedJson, a guard in front of JUCE's JSON reader. nestsWithin and fits scan the raw
 * text to bound nesting depth and the item counts of objects and arrays, and parse gives void for
 * text beyond them. The scan must see the text as JUCE's reader will, so the cases cover both
 * quote kinds, escapes, and a minus sign that makes the reader take the next character into a
 * number. Further cases check that strings escaped by JUCE's writer read back unchanged, and that
 * long numbers and exponents read without overflow.
 */
#include "platform/BoundedJson.h"

#include <gtest/gtest.h>

#include <limits>

namespace Norvane
{
namespace
{
    struct NestingCase
    {
        const char* name;
        const char* json;
        bool within;   // within a depth of 3
    };

    class BoundedJsonTest : public testing::TestWithParam<NestingCase> {};

    // Counts the levels of arrays and objects in a parsed value: a scalar is 0 and each container
    // is one more than its deepest child. So [] gives 1 and [[1]] gives 2.
    int depthOf (const juce::var& value)
    {
        int deepest = 0;

        if (const auto* array = value.getArray())
            for (const auto& element : *array)
                deepest = std::max (deepest, depthOf (element));
        else if (auto* object = value.getDynamicObject())
            for (const auto& property : object->getProperties())
                deepest = std::max (deepest, depthOf (property.value));
        else
            return 0;

        return deepest + 1;
    }

    TEST (BoundedJson, HundredThousandLevelsReadAsMalformed)
    {
        // Puts the brackets after different prefixes: none, a single-quoted string holding a
        // double quote, a minus followed by a quote, a minus followed by a closer, and an object
        // member's value.
        for (const auto* prefix : { "", "['\"',", "[-\",", "[-],", "{\"a\":" })
        {
            const auto text = juce::String (prefix) + juce::String::repeatedString ("[", 100000);
            // 100000 levels are far past the depth of 8, so each prefix must still lead to void.
            EXPECT_TRUE (BoundedJson::parse (text, 8).isVoid()) << prefix;
        }
    }

    TEST (BoundedJson, WhatJucesWriterEscapesReadsBackAsWritten)
    {
        // U+1F3A4, a lone high surrogate, a pair split by another character.
        const auto text = juce::String::fromUTF8 ("A\xf0\x9f\x8e\xa4 B");
        auto* object = new juce::DynamicObject();
        const juce::var written (object);
        object->setProperty ("name", text);
        object->setProperty ("list", juce::Array<juce::var> { text, 7 });

        // The writer's escaped output goes back through parse and must restore the text both as a
        // property and as an array element.
        const auto read = BoundedJson::parse (juce::JSON::toString (written), 8);
        EXPECT_EQ (read["name"].toString(), text);
        EXPECT_EQ (read["list"][0].toString(), text);

        // Unpaired surrogate escapes stay one character each: the lone one gives length 1, and the
        // pair split by x gives 3 rather than combining.
        const auto lone = BoundedJson::parse (R"(["\ud83c", "\ud83cx\udfa4"])", 8);
        EXPECT_EQ (lone[0].toString().length(), 1);
        EXPECT_EQ (lone[1].toString().length(), 3);
    }

    TEST_P (BoundedJsonTest, CountsEveryLevelTheParserWouldEnter)
    {
        const auto text = juce::String::fromUTF8 (GetParam().json);
        EXPECT_EQ (BoundedJson::nestsWithin (text, 3), GetParam().within);

        // What the guard lets through, JUCE's reader must not find deeper.
        if (GetParam().within)
        {
            // Holds the guard to the reader: anything nestsWithin passes must parse to at most
            // three levels by depthOf's count.
            EXPECT_LE (depthOf (BoundedJson::parse (text, 3)), 3);
        }
    }

    // At depth 3, atTheLimit nests object, array, object, and oneBeyond adds a fourth level. In
    // minusTakesAQuote the quote joins the number, so the outer [ plus [[[ makes 4. In
    // minusTakesAnOpener the [ and { after each minus join numbers, leaving one level.
    INSTANTIATE_TEST_SUITE_P (Texts, BoundedJsonTest, testing::Values (
        NestingCase { "flat",                     R"({"a":1,"b":[1,2]})",                   true },
        NestingCase { "atTheLimit",               R"({"a":[{"b":1}]})",                     true },
        NestingCase { "oneBeyond",                R"({"a":[{"b":[1]}]})",                   false },
        NestingCase { "siblingsDoNotAdd",         R"([[[1]],[[2]],[[3]]])",                 true },
        NestingCase { "bracketsInAString",        R"({"a":"[[[[{{{{"})",                    true },
        NestingCase { "bracketsInSingleQuotes",   R"({"a":'[[[[{{{{'})",                    true },
        NestingCase { "escapedQuoteStaysInside",  R"({"a":"\"[[[[","b":1})",                true },
        NestingCase { "doubleQuoteInSingle",      R"({"a":['"',[[1]]]})",                   false },   // JUCE reads '"' as a string
        NestingCase { "singleQuoteInDouble",      R"({"a":["'",[[1]]]})",                   false },
        NestingCase { "escapedBackslashEnds",     R"({"a":"\\",[[[1]]]})",                  false },
        NestingCase { "unclosedIsStillCounted",   R"([[[[)",                                false },
        NestingCase { "strayClosersDoNotHide",    R"(]]]][[[[)",                            false },
        NestingCase { "minusTakesAQuote",         R"([-",[[[1]]]])",                        false },   // JUCE reads the quote as a digit
        NestingCase { "minusTakesACloser",        R"([[-],[-],[-],[[[1]]]])",               false },
        NestingCase { "minusTakesAnOpener",       R"([-[,-{,1])",                           true },
        NestingCase { "minusBeforeWhiteSpace",    "[- \"\n,[[[1]]]]",                       false },
        NestingCase { "negativeNumbers",          R"([-1,[-2.5e-3,[-0]]])",                 true },
        NestingCase { "empty",                    "",                                       true }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================
    struct ShapeCase
    {
        const char* name;
        const char* json;
        bool fits;   // objects of at most 3 members, arrays of at most 2 entries
    };

    class BoundedJsonShapeTest : public testing::TestWithParam<ShapeCase> {};

    TEST_P (BoundedJsonShapeTest, CountsTheItemsOfEveryObjectAndArray)
    {
        const BoundedJson::Shape shape { 8, 3, 2 };
        const auto text = juce::String::fromUTF8 (GetParam().json);
        EXPECT_EQ (BoundedJson::fits (text, shape), GetParam().fits);

        if (! GetParam().fits)
        {
            EXPECT_TRUE (BoundedJson::parse (text, shape).isVoid()) << "never parsed";
        }
    }

    // In outerCountsOnAfterInner the inner object's single member must not reset the outer count,
    // which reaches 4 at d. In escapedQuoteHidesNothing the string holds a quote and a comma,
    // leaving 3 entries. In topLevelCommasAreNoItems the commas sit outside any container and
    // count toward nothing.
    INSTANTIATE_TEST_SUITE_P (Texts, BoundedJsonShapeTest, testing::Values (
        ShapeCase { "atBothLimits",             R"({"a":[1,2],"b":{"x":1,"y":2,"z":3},"c":[]})",   true },
        ShapeCase { "oneMemberMore",            R"({"a":1,"b":2,"c":3,"d":4})",                    false },
        ShapeCase { "oneEntryMore",             R"({"a":[1,2,3]})",                                false },
        ShapeCase { "innerObjectCountsAlone",   R"([{"a":1,"b":2,"c":3},{"a":1,"b":2,"c":3}])",    true },
        ShapeCase { "outerCountsOnAfterInner",  R"({"a":{"x":1},"b":[1,2],"c":3,"d":4})",          false },
        ShapeCase { "commasInStrings",          R"(["a,b,c,d",'",,,'])",                           true },
        ShapeCase { "escapedQuoteHidesNothing", R"(["\",",1,2])",                                 false },
        ShapeCase { "minusTakesAComma",         R"([-,-,1])",                                      true },   // JUCE reads each comma as a digit
        ShapeCase { "topLevelCommasAreNoItems", R"(1,2,3,4,5)",                                    true }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================
    // JUCE's reader gathers integer digits in an int64 and exponent digits in
    // an int without a bound; what reaches it must not overflow either.
    enum class Read { whole, real, text, malformed };

    struct NumberCase
    {
        const char* name;
        const char* json;     // an array of one element
        Read read;
        double value;         // whole and real numbers
        const char* text;     // texts
    };

    class BoundedJsonNumberTest : public testing::TestWithParam<NumberCase> {};

    TEST_P (BoundedJsonNumberTest, ReadsWithoutOverflow)
    {
        const auto& c = GetParam();
        const auto parsed = BoundedJson::parse (juce::String::fromUTF8 (c.json), 8);

        if (c.read == Read::malformed)
        {
            EXPECT_TRUE (parsed.isVoid()) << juce::JSON::toString (parsed, true);
            return;
        }

        ASSERT_TRUE (parsed.isArray());
        ASSERT_EQ (parsed.size(), 1);
        const auto& element = parsed[0];

        switch (c.read)
        {
            // A whole number may come back as int or int64 depending on its size; either compares
            // as int64.
            case Read::whole: EXPECT_TRUE (element.isInt() || element.isInt64()); EXPECT_EQ ((juce::int64) element, (juce::int64) c.value); break;
            case Read::real:  EXPECT_TRUE (element.isDouble()); EXPECT_DOUBLE_EQ ((double) element, c.value); break;
            case Read::text:  EXPECT_TRUE (element.isString()); EXPECT_EQ (element.toString(), c.text); break;
            case Read::malformed: break;
        }
    }

    constexpr double infinity = std::numeric_limits<double>::infinity();

    // 9223372036854775808 is one past the int64 maximum, so it must come back as a double rather
    // than wrap. The 25 digits of 42 are mostly leading zeros and stay whole. A minus with only
    // white space after it is malformed.
    INSTANTIATE_TEST_SUITE_P (Numbers, BoundedJsonNumberTest, testing::Values (
        NumberCase { "eighteenDigitsStayWhole",    "[576460752303423488]",            Read::whole, 576460752303423488.0, nullptr },
        NumberCase { "leadingZerosDoNotCount",     "[0000000000000000000000042]",     Read::whole, 42.0, nullptr },
        NumberCase { "justBeyondInt64",            "[9223372036854775808]",           Read::real, 9223372036854775808.0, nullptr },
        NumberCase { "justBelowInt64",             "[-9223372036854775809]",          Read::real, -9223372036854775809.0, nullptr },
        NumberCase { "minusBeforeWhiteSpace",      "[- \n99999999999999999999]",      Read::real, -99999999999999999999.0, nullptr },
        NumberCase { "withFractionAndExponent",    "[12345678901234567890.5e-3]",     Read::real, 12345678901234567890.5e-3, nullptr },
        NumberCase { "fractionDigitsAreNoInteger", "[0.12345678901234567890123]",     Read::real, 0.12345678901234567890123, nullptr },
        NumberCase { "hugeExponentIsInfinite",     "[1e99999999999999]",              Read::real, infinity, nullptr },
        NumberCase { "tinyExponentIsZero",         "[1.5E-99999999999999]",           Read::real, 0.0, nullptr },
        NumberCase { "doubleQuotedStaysText",      "[\"12345678901234567890\"]",      Read::text, 0.0, "12345678901234567890" },
        NumberCase { "singleQuotedStaysText",      "['1\\'12345678901234567890']",    Read::text, 0.0, "1'12345678901234567890" },
        NumberCase { "oddFirstDigitAfterMinus",    "[-x12345678901234567890]",        Read::malformed, 0.0, nullptr },
        NumberCase { "minusAtTheEnd",              "[- \t",                           Read::malformed, 0.0, nullptr }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST (BoundedJson, LongNumbersInAnObjectAreReadToo)
    {
        // The long number sits in an array inside an object, and the member after it must still
        // parse.
        const auto parsed = BoundedJson::parse (R"({"a": [1, {"b": 123456789012345678901}], "c": "x"})", 8);
        EXPECT_EQ ((double) parsed["a"][1]["b"], 123456789012345678901.0);
        EXPECT_EQ (parsed["c"].toString(), "x");
    }
}
}
