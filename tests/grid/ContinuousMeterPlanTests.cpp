/*
 * Checks the rectangles and colours that ClassicBarPlan::make and ModernMeterPlan::make compute
 * for a 20 by 120 meter, with no drawing involved. Levels are fractions of the height: 0.5 reaches
 * halfway up and values above 1 go past the top. Each test builds MeterLevels through fromInputs.
 * It then compares the plan's optional parts, present or absent, against positions worked out from
 * that height.
 */
#include "grid/ClassicBarPlan.h"
#include "grid/ModernMeterPlan.h"

#include "grid/MeterTestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Testing::RectNear;
    using Rect = juce::Rectangle<float>;

    const auto& palette = lightPalette;
    const Rect area { 0.0f, 0.0f, 20.0f, 120.0f };

    // The argument order is rms, peak, hold, then clip.
    MeterLevels levels (float rms, float peak, float hold, bool clip = false)
    {
        return MeterLevels::fromInputs (rms, peak, hold, clip);
    }

    //==========================================================================
    TEST (ClassicBar, FillsUpToThePeakAndMarksTheHold)
    {
        // A peak of 0.5 fills the lower 60 of 120 pixels, and a hold of 0.75 sits at y 30, drawn
        // as a 2-pixel mark starting at 29.
        const auto plan = ClassicBarPlan::make (palette, area, levels (0.1f, 0.5f, 0.75f));

        EXPECT_EQ (plan.trough, area);
        EXPECT_EQ (plan.troughColour, palette[PaletteRole::buttonFill].darker (0.3f));
        ASSERT_TRUE (plan.bar.has_value());
        EXPECT_THAT (*plan.bar, RectNear (Rect { 0.0f, 60.0f, 20.0f, 60.0f }));
        ASSERT_TRUE (plan.holdMark.has_value());
        EXPECT_THAT (*plan.holdMark, RectNear (Rect { 0.0f, 29.0f, 20.0f, 2.0f }));
        EXPECT_EQ (plan.holdColour, palette[PaletteRole::accent]);
    }

    TEST (ClassicBar, ShowsOnlyItsTroughAtOrBelowTheThresholds)
    {
        // The bar needs a peak above 0.001 and the mark needs a hold above 0.01; an RMS of 0.5
        // alone draws no bar.
        const auto quiet = ClassicBarPlan::make (palette, area, levels (0.5f, 0.001f, 0.01f));
        EXPECT_FALSE (quiet.bar.has_value());
        EXPECT_FALSE (quiet.holdMark.has_value());

        const auto justAbove = ClassicBarPlan::make (palette, area, levels (0.0f, 0.0011f, 0.0101f));
        EXPECT_TRUE (justAbove.bar.has_value());
        EXPECT_TRUE (justAbove.holdMark.has_value());
    }

    TEST (ClassicBar, ClampsThePeakButNotTheHold)
    {
        // A peak of 3 is clamped to the full height, while a hold of 1.25 lands at 120 - 150 =
        // -30, above the area.
        const auto plan = ClassicBarPlan::make (palette, area, levels (0.0f, 3.0f, 1.25f));

        EXPECT_THAT (*plan.bar, RectNear (area));
        EXPECT_THAT (*plan.holdMark, RectNear (Rect { 0.0f, -31.0f, 20.0f, 2.0f }));
    }

    //==========================================================================
    TEST (ModernMeter, PlacesSevenTicksOnTheDecibelScaleAndNoneAtZero)
    {
        const auto plan = ModernMeterPlan::make (palette, area, {});
        // Ticks are inset one pixel on each side and lie at fixed heights, with none at the top
        // edge.
        const std::array<float, 7> tickY { 100.0f, 80.0f, 60.0f, 40.0f, 24.0f, 12.0f, 6.0f };

        for (size_t i = 0; i < tickY.size(); ++i)
            EXPECT_THAT (plan.ticks[i], RectNear (Rect { 1.0f, tickY[i], 18.0f, 1.0f })) << "tick " << i;

        EXPECT_EQ (plan.tickColour, palette[PaletteRole::outline].withAlpha ((juce::uint8) 0x80));
        EXPECT_EQ (plan.outlineColour, palette[PaletteRole::outline].withAlpha ((juce::uint8) 0x99));
        EXPECT_EQ (plan.bodyColour, palette[PaletteRole::buttonFill].darker (0.45f));
    }

    TEST (ModernMeter, ShowsRmsAsABarAndPeakAsALineInThePeaksOwnZone)
    {
        // An RMS of 0.5 fills from y 60 inside the one-pixel inset, with a 5.6-pixel gloss strip
        // at its left. A peak of 0.75 is a 2-pixel line centred at y 30.
        const auto plan = ModernMeterPlan::make (palette, area, levels (0.5f, 0.75f, 0.0f));

        EXPECT_THAT (*plan.rmsBar, RectNear (Rect { 1.0f, 60.0f, 18.0f, 60.0f }));
        EXPECT_THAT (*plan.gloss, RectNear (Rect { 1.0f, 60.0f, 5.6f, 60.0f }));
        EXPECT_THAT (*plan.peakLine, RectNear (Rect { 1.0f, 29.0f, 18.0f, 2.0f }));
        EXPECT_EQ (plan.peakColour, palette[PaletteRole::amber].brighter (0.35f));
        EXPECT_FALSE (plan.holdLine.has_value());
    }

    TEST (ModernMeter, DrawsNoBarLineOrHoldAtOrBelowTheThresholds)
    {
        // A peak of 0.003, which the classic bar would draw, gives no modern line.
        const auto plan = ModernMeterPlan::make (palette, area, levels (0.003f, 0.003f, 0.01f));

        EXPECT_FALSE (plan.rmsBar.has_value());
        EXPECT_FALSE (plan.peakLine.has_value());
        EXPECT_FALSE (plan.holdLine.has_value());
    }

    struct HoldCase
    {
        float hold;
        bool clip;
        int paletteIndex;
        juce::uint8 alpha;
    };

    class ModernHoldTest : public testing::TestWithParam<HoldCase> {};

    TEST_P (ModernHoldTest, DrawsALineWithAPointerAtTheRightEdge)
    {
        const auto& c = GetParam();
        const auto plan = ModernMeterPlan::make (palette, area, levels (0.0f, 0.0f, c.hold, c.clip));
        // For a hold of 0.98, yh = 120 - 117.6 = 2.4. That gives a 1.5-pixel line centred there
        // across the full width, and a pointer from x 16 to the right edge reaching 3 pixels above
        // and below.
        const auto yh = 120.0f - c.hold * 120.0f;

        ASSERT_TRUE (plan.holdLine.has_value());
        EXPECT_THAT (*plan.holdLine, RectNear (Rect { 0.0f, yh - 0.75f, 20.0f, 1.5f }));
        EXPECT_EQ (plan.holdColour, palette[(size_t) c.paletteIndex].withAlpha (c.alpha));
        EXPECT_EQ (plan.holdPointer[0], (juce::Point<float> { 16.0f, yh }));
        EXPECT_EQ (plan.holdPointer[1], (juce::Point<float> { 20.0f, yh - 3.0f }));
        EXPECT_EQ (plan.holdPointer[2], (juce::Point<float> { 20.0f, yh + 3.0f }));
    }

    // Red at full alpha needs both clip and a hold of 0.98. At 0.97 with clip, or with no clip at
    // all, the line uses primaryText at 0xe6.
    INSTANTIATE_TEST_SUITE_P (Holds, ModernHoldTest, testing::Values (
        HoldCase { 0.98f, true, PaletteRole::red, 0xff },
        HoldCase { 0.97f, true, PaletteRole::primaryText, 0xe6 },
        HoldCase { 0.99f, false, PaletteRole::primaryText, 0xe6 },
        HoldCase { 1.25f, false, PaletteRole::primaryText, 0xe6 }));     // above the meter

    TEST (ModernMeter, LeavesOutWhatANarrowMeterHasNoRoomFor)
    {
        // At 1.5 pixels wide, the one-pixel insets leave no width for ticks, bar or peak line.
        const auto plan = ModernMeterPlan::make (palette, { 0.0f, 0.0f, 1.5f, 120.0f }, levels (0.5f, 0.5f, 0.5f));

        for (auto tick : plan.ticks)
            EXPECT_TRUE (tick.isEmpty());

        EXPECT_TRUE (plan.rmsBar->isEmpty());
        EXPECT_TRUE (plan.peakLine->isEmpty());
        EXPECT_FALSE (plan.holdLine->isEmpty()) << "the hold line spans the full width";
    }
}
}
