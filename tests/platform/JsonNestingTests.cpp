/*
 * Checks jsonNestsWithin, which tells whether JSON text stays within a nesting depth, against a
 * limit of 3. The cases follow how JUCE's reader enters levels. Brackets inside double- or
 * single-quoted strings don't count, and an escaped quote does not end a string. Unclosed openers
 * still count, and closers before any opener don't offset the openers after them.
 */
#include "platform/JsonNesting.h"

#include <gtest/gtest.h>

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

    class JsonNestingTest : public testing::TestWithParam<NestingCase> {};

    TEST_P (JsonNestingTest, CountsEveryLevelTheParserWouldEnter)
    {
        EXPECT_EQ (jsonNestsWithin (juce::String::fromUTF8 (GetParam().json), 3), GetParam().within);
    }

    INSTANTIATE_TEST_SUITE_P (Texts, JsonNestingTest, testing::Values (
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
        NestingCase { "empty",                    "",                                       true }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });
}
}
