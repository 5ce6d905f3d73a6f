/*
 * Checks that WindowSizing::initialSize keeps each content side unless it exceeds nine tenths of
 * the user area, then truncates: 0.9 of 1040 is 936, 0.9 of 1777 is 1599.3 and gives 1599, and a
 * 3840 by 2120 area leaves 1600 by 1000 as is.
 */
#include "app/WindowSizing.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    struct SizingCase
    {
        const char* name;
        juce::Point<int> userArea, content, expected;
    };

    class WindowSizingTest : public testing::TestWithParam<SizingCase> {};

    TEST_P (WindowSizingTest, ShrinksToNineTenthsOfTheUserAreaOnly)
    {
        const auto& c = GetParam();
        EXPECT_EQ (WindowSizing::initialSize (c.userArea, c.content), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P (Displays, WindowSizingTest, testing::Values (
        SizingCase { "fullHd",    { 1920, 1040 }, { 1600, 1000 }, { 1600, 936 } },
        SizingCase { "hd",        { 1280, 720 },  { 1600, 1000 }, { 1152, 648 } },
        SizingCase { "ultraHd",   { 3840, 2120 }, { 1600, 1000 }, { 1600, 1000 } },
        SizingCase { "truncates", { 1777, 1111 }, { 1600, 1000 }, { 1599, 999 } }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });
}
}
