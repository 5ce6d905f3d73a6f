#include "platform/BoundedJson.h"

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

    class BoundedJsonTest : public testing::TestWithParam<NestingCase> {};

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
        for (const auto* prefix : { "", "['\"',", "[-\",", "[-],", "{\"a\":" })
        {
            const auto text = juce::String (prefix) + juce::String::repeatedString ("[", 100000);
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

        const auto read = BoundedJson::parse (juce::JSON::toString (written), 8);
        EXPECT_EQ (read["name"].toString(), text);
        EXPECT_EQ (read["list"][0].toString(), text);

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
            EXPECT_LE (depthOf (BoundedJson::parse (text, 3)), 3);
        }
    }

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
}
}
