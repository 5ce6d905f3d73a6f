/*
 * Checks that RfTrendHistory samples telemetry into two fixed-size trend arrays and that
 * makeSparklinePath turns such an array into a path. offer takes a point only 2500 ms or more
 * after the last one, storing RF and battery bars as fractions of five, and the oldest point drops
 * out once 48 are held. The sparkline cases read the path back as text through describe.
 */
#include "grid/RfTrendHistory.h"
#include "grid/Sparkline.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    RfChannelTelemetry withBars (int rfBars, int batteryBars)
    {
        RfChannelTelemetry t;
        t.rfBars = rfBars;
        t.batteryBars = batteryBars;
        return t;
    }

    // 12,499 is one millisecond short of the interval; 5 and 4 bars are stored as 1.0 and 0.8.
    TEST (RfTrendHistory, KeepsOnePointPerTwoAndAHalfSeconds)
    {
        RfTrendHistory h;
        EXPECT_TRUE (h.offer (withBars (5, 4), 10'000));
        EXPECT_FALSE (h.offer (withBars (1, 1), 12'499));
        EXPECT_EQ (h.historyCount, 1);
        EXPECT_TRUE (h.offer (withBars (1, 1), 12'500));
        EXPECT_FALSE (h.offer (withBars (1, 1), 12'000)) << "a clock behind the last point records nothing";

        ASSERT_EQ (h.historyCount, 2);
        EXPECT_FLOAT_EQ (h.rfHistory[0], 1.0f);
        EXPECT_FLOAT_EQ (h.battHistory[0], 0.8f);
        EXPECT_FLOAT_EQ (h.rfHistory[1], 0.2f);
        EXPECT_FLOAT_EQ (h.battHistory[1], 0.2f);
    }

    // Offers are exactly 2500 ms apart, so all 49 are taken; point 47 has 47 % 6 = 5 bars, or 1.0,
    // and the last stores 0 RF bars as 0.0 and unknown battery as -1.0.
    TEST (RfTrendHistory, TheFortyNinthPointDropsTheFirst)
    {
        RfTrendHistory h;
        RfChannelTelemetry unknownBattery = withBars (0, -1);

        for (int i = 0; i < 49; ++i)
            h.offer (i == 48 ? unknownBattery : withBars (i % 6, i % 6), i * 2500);

        ASSERT_EQ (h.historyCount, 48);
        EXPECT_FLOAT_EQ (h.rfHistory[0], 0.2f) << "point 1 is now the oldest";
        EXPECT_FLOAT_EQ (h.rfHistory[46], (47 % 6) / 5.0f);
        EXPECT_FLOAT_EQ (h.rfHistory[47], 0.0f);
        EXPECT_FLOAT_EQ (h.battHistory[47], -1.0f);
    }

    /** The path's elements as text: M for a new sub-path, L for a line. */
    juce::String describe (const juce::Path& path)
    {
        juce::StringArray parts;
        juce::Path::Iterator it (path);

        while (it.next())
        {
            if (it.elementType == juce::Path::Iterator::startNewSubPath)
                parts.add ("M" + juce::String (it.x1) + "," + juce::String (it.y1));
            else if (it.elementType == juce::Path::Iterator::lineTo)
                parts.add ("L" + juce::String (it.x1) + "," + juce::String (it.y1));
        }

        return parts.joinIntoString (" ");
    }

    struct SparkCase { std::vector<float> values; const char* expected; };

    class SparklineTest : public testing::TestWithParam<SparkCase> {};

    TEST_P (SparklineTest, SpansTheAreaAndBreaksAtUnknownPoints)
    {
        const juce::Rectangle<float> area { 10.0f, 20.0f, 90.0f, 50.0f };
        EXPECT_EQ (describe (makeSparklinePath (GetParam().values, area)), juce::String (GetParam().expected));
    }

    // In the 90 x 50 area at 10, 20, value 0 maps to y 70 and 1 to y 20, and points spread evenly
    // from x 10 to x 100, 30 apart for four values. Fewer than two values draw nothing; a negative
    // value breaks the line so the next known point starts a sub-path, and 2.0 is clamped to the
    // top.
    INSTANTIATE_TEST_SUITE_P (Cases, SparklineTest, testing::Values (
        SparkCase { {}, "" },
        SparkCase { { 0.5f }, "" },
        SparkCase { { 0.0f, 1.0f }, "M10,70 L100,20" },
        SparkCase { { 0.8f, -1.0f, 0.6f, 0.4f }, "M10,30 M70,40 L100,50" },
        SparkCase { { 2.0f, -0.5f }, "M10,20" },
        SparkCase { { -1.0f, -1.0f, 0.5f }, "M100,45" }));
}
}
