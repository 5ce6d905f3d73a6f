/*
 * Feeds a PressPairDetector with a 300 ms gap one press time at a time, and checks which presses
 * it reports as closing a pair.
 */
#include "app/PressPairDetector.h"

#include <gtest/gtest.h>

#include <vector>

namespace Norvane
{
namespace
{
    struct PressCase
    {
        const char* name;
        std::vector<juce::int64> pressTimes;
        std::vector<bool> pairs;
    };

    class PressPairTest : public testing::TestWithParam<PressCase> {};

    TEST_P (PressPairTest, PairsPressesCloserThanTheGap)
    {
        const auto& c = GetParam();
        // The gap is exclusive: presses 299 apart pair and presses 300 apart do not. A press that
        // closes a pair is not reused, so the third of three quick presses starts anew and a
        // fourth one 50 ms later pairs with it. A time earlier than the last press does not pair.
        PressPairDetector detector (300);

        std::vector<bool> results;
        for (auto t : c.pressTimes)
            results.push_back (detector.press (t));

        EXPECT_EQ (results, c.pairs);
    }

    INSTANTIATE_TEST_SUITE_P (Cases, PressPairTest, testing::Values (
        PressCase { "within299",        { 1000, 1299 },       { false, true } },
        PressCase { "exactly300",       { 1000, 1300 },       { false, false } },
        PressCase { "thirdStartsAnew",  { 1000, 1100, 1200 }, { false, true, false } },
        PressCase { "fourthPairsThird", { 1000, 1100, 1200, 1250 }, { false, true, false, true } },
        PressCase { "slowThenQuick",    { 1000, 1500, 1600 }, { false, false, true } },
        PressCase { "clockWentBack",    { 1000, 900 },        { false, false } },
        // The first press of a run may come at time 0 of the counter.
        PressCase { "firstAtZero",      { 0, 10 },            { false, true } }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });
}
}
