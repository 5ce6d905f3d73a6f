/*
 * Pixel-exact tests for the Rack meter painters and for MeterInkScope. Testing::render draws a
 * callback into an image under a given transform, and Testing::differences lists the pixels where
 * two images disagree. Each test renders twice: once with plain Graphics calls
 * (Testing::plainLedBezel, plainLitSegment, plainUnlitSegment) driven by the same plan, and once
 * with the painter. It then expects no pixel to differ, across fractional placements, display
 * scales and both palettes.
 */
#include "grid/LedLadderPlan.h"
#include "grid/MeterInkScope.h"
#include "grid/MeterPainters.h"
#include "grid/StepIndicatorPlan.h"

#include "grid/MeterTestSupport.h"

#include <gtest/gtest.h>


namespace Norvane
{
namespace
{
    using Rect = juce::Rectangle<float>;
    using Testing::differences;
    using Testing::render;

    // An opaque orange; one case below draws it at half alpha.
    const juce::Colour orange { 0xffff8c1a };

    //==========================================================================
    // Skipping covered pixels is exact only where user pixels are device
    // pixels; a scaled or fractionally shifted context must be recognised.
    struct PixelGridCase
    {
        const char* name;
        juce::AffineTransform transform;
        bool wholePixels;
    };

    void PrintTo (const PixelGridCase& c, std::ostream* os) { *os << c.name; }

    class MeterInkScopeTest : public testing::TestWithParam<PixelGridCase> {};

    TEST_P (MeterInkScopeTest, KnowsWhetherUserPixelsAreWholeDevicePixels)
    {
        const auto& c = GetParam();
        // Left empty if the drawing callback never runs, which the assertion after render catches.
        std::optional<bool> seen;

        render ([&] (juce::Graphics& g)
        {
            const MeterInkScope scope (g, { 10.0f, 10.0f, 60.0f, 20.0f });
            // ASSERT inside the lambda only returns from the lambda. The later has_value check is
            // what fails the test if the scope was invisible.
            ASSERT_TRUE (scope.isVisible());
            seen = scope.isOnWholePixels();

            // Created while the outer scope is still alive, so the two are nested.
            const MeterInkScope inner (g, { 20.0f, 12.0f, 10.0f, 5.0f });
            EXPECT_EQ (inner.isOnWholePixels(), *seen) << "an inner scope inherits the answer";
        }, c.transform);

        ASSERT_TRUE (seen.has_value());
        EXPECT_EQ (*seen, c.wholePixels);
    }

    // A uniform scale of 2 maps each user pixel onto a whole 2 x 2 block of device pixels, and a
    // whole-number offset keeps edges on pixel boundaries. Scales of 1.25 and 1.5, or half- and
    // quarter-pixel offsets, put edges partway through device pixels.
    INSTANTIATE_TEST_SUITE_P (Transforms, MeterInkScopeTest, testing::Values (
        PixelGridCase { "identity", {}, true },
        PixelGridCase { "whole offset", juce::AffineTransform::translation (3.0f, 7.0f), true },
        PixelGridCase { "double size", juce::AffineTransform::scale (2.0f), true },
        PixelGridCase { "half-pixel offset", juce::AffineTransform::translation (0.5f, 0.0f), false },
        PixelGridCase { "quarter-pixel offset down", juce::AffineTransform::translation (0.0f, 0.25f), false },
        PixelGridCase { "display scale 125 %", juce::AffineTransform::scale (1.25f), false },
        PixelGridCase { "display scale 150 %", juce::AffineTransform::scale (1.5f), false }));

    TEST (MeterInkScope, NothingVisibleOutsideTheClip)
    {
        render ([] (juce::Graphics& g)
        {
            // The rectangle lies outside the rendered image. The scope is not visible, and it then
            // also reports false for whole pixels.
            const MeterInkScope scope (g, { 500.0f, 500.0f, 20.0f, 20.0f });
            EXPECT_FALSE (scope.isVisible());
            EXPECT_FALSE (scope.isOnWholePixels());
        });
    }

    //==========================================================================
    // The Rack meter skips pixels that LED bodies cover, draws under one
    // narrowed clip and, when tall, one per LED. Pixel for pixel it must be
    // what the plain calls draw, LED by LED, in any placement and scale.
    struct RackMeterCase
    {
        const char* name;
        Rect area;
        float rms, peak, hold;
        bool clip;
        int segments;
        juce::AffineTransform transform;
        const ThemePalette* palette = &darkPalette;
    };

    void PrintTo (const RackMeterCase& c, std::ostream* os) { *os << c.name; }

    class RackMeterExactTest : public testing::TestWithParam<RackMeterCase> {};

    TEST_P (RackMeterExactTest, MatchesThePlainCallsPixelForPixel)
    {
        const auto& c = GetParam();
        const auto& palette = *c.palette;

        const auto plain = render ([&] (juce::Graphics& g)
        {
            // The bezel surrounds the ladder by 2 px on each side, with a 3 px corner.
            Testing::plainLedBezel (g, c.area.expanded (2.0f), 3.0f);
            // Uses the same clamped levels that drawLevelMeter is given as raw values, so both
            // images follow one plan.
            const auto plan = LedLadderPlan::rack (palette, c.area, MeterLevels::fromInputs (c.rms, c.peak, c.hold, c.clip), c.segments);

            for (int i = 0; i < plan.size(); ++i)
            {
                const auto led = plan.led (i);

                if (led.state == LedState::unlit)
                    Testing::plainUnlitSegment (g, led.bounds, led.colour, 1.5f);
                else
                    Testing::plainLitSegment (g, led.bounds, led.colour, 1.5f);

                if (led.holdOutline)
                {
                    g.setColour (plan.holdOutlineColour());
                    // The outline is inset by half a pixel and stroked 1.2 px wide with a 1.5
                    // corner. The painter must reproduce exactly this.
                    g.drawRoundedRectangle (led.bounds.reduced (0.5f), 1.5f, 1.2f);
                }
            }
        }, c.transform);

        const auto painted = render ([&] (juce::Graphics& g)
        {
            // The raw levels and segment count go straight to the painter, which must build the
            // same plan itself.
            drawLevelMeter (g, palette, MeterStyle::rack, c.area, c.rms, c.peak, c.hold, c.clip, c.segments);
        }, c.transform);

        const auto wrong = differences (plain, painted);
        // The streamed message is evaluated only when the expectation fails, that is when wrong
        // has at least one entry.
        EXPECT_TRUE (wrong.empty()) << wrong.size() << " pixels differ, the first at " << wrong.front().toString();
    }

    // The 16-segment tall case puts the peak on LED 8 and the hold on LED 12, as in
    // LedLadderPlanTests. The automatic tall case gets 196 / 7 = 28 LEDs. Clip is set where hold
    // is high, so the red outline path is drawn too.
    INSTANTIATE_TEST_SUITE_P (Placements, RackMeterExactTest, testing::Values (
        RackMeterCase { "grid cell meter", { 4.0f, 4.0f, 182.0f, 47.0f }, 0.62f, 0.91f, 0.95f, false, -1, {} },
        RackMeterCase { "fractional placement", { 20.3f, 30.7f, 150.0f, 61.3f }, 0.45f, 0.8f, 0.97f, true, -1, {} },
        RackMeterCase { "tall ladder, peak and hold apart", { 30.5f, 10.25f, 40.0f, 190.0f }, 0.3f, 0.56f, 0.8f, true, 16, {} },
        RackMeterCase { "tall ladder, automatic count", { 60.0f, 12.6f, 33.4f, 196.0f }, 0.72f, 0.95f, 0.99f, true, -1, {} },
        RackMeterCase { "everything lit", { 8.6f, 100.2f, 200.0f, 40.0f }, 1.0f, 1.0f, 1.0f, true, -1, {} },
        RackMeterCase { "silent", { 8.0f, 100.0f, 200.0f, 40.0f }, 0.0f, 0.0f, 0.0f, false, -1, {} },
        RackMeterCase { "light palette", { 10.4f, 20.5f, 120.0f, 90.0f }, 0.5f, 0.75f, 0.9f, false, 12, {}, &lightPalette },
        RackMeterCase { "display scale 125 %", { 10.0f, 13.0f, 150.0f, 60.0f }, 0.62f, 0.91f, 0.95f, false, -1,
                        juce::AffineTransform::scale (1.25f) },
        RackMeterCase { "display scale 150 %", { 10.3f, 12.6f, 120.0f, 47.0f }, 0.62f, 0.91f, 0.95f, true, -1,
                        juce::AffineTransform::scale (1.5f) },
        RackMeterCase { "double size", { 10.3f, 12.6f, 90.0f, 47.0f }, 0.62f, 0.91f, 0.95f, false, -1,
                        juce::AffineTransform::scale (2.0f) },
        RackMeterCase { "half-pixel origin", { 10.0f, 13.0f, 182.0f, 47.0f }, 0.62f, 0.91f, 0.95f, false, -1,
                        juce::AffineTransform::translation (0.5f, 0.5f) }));

    //==========================================================================
    struct RackStepsCase
    {
        const char* name;
        // Matches the step plan factories, StepIndicatorPlan::segments and ::bar; the int
        // arguments are the style and the lit count.
        StepIndicatorPlan (*plan) (const ThemePalette&, int, Rect, int, juce::Colour);
        // Matches the step painters, which take the same arguments as the plan factory and draw
        // what it plans.
        void (*paint) (juce::Graphics&, const ThemePalette&, int, Rect, int, juce::Colour);
        Rect area;
        int lit;
        juce::Colour colour;
        juce::AffineTransform transform;
    };

    void PrintTo (const RackStepsCase& c, std::ostream* os) { *os << c.name; }

    class RackStepsExactTest : public testing::TestWithParam<RackStepsCase> {};

    TEST_P (RackStepsExactTest, MatchesThePlainCallsPixelForPixel)
    {
        const auto& c = GetParam();

        const auto plain = render ([&] (juce::Graphics& g)
        {
            const auto plan = c.plan (darkPalette, MeterStyle::rack, c.area, c.lit, c.colour);

            // The bezel is optional in a step plan; when present it is drawn before the steps, as
            // the painter is expected to do.
            if (plan.bezel)
                Testing::plainLedBezel (g, *plan.bezel, plan.bezelCorner);

            // Only the first numElements entries of elements are used.
            for (int i = 0; i < plan.numElements; ++i)
            {
                const auto& step = plan.elements[(size_t) i];

                if (step.lit)
                    Testing::plainLitSegment (g, step.bounds, step.colour, plan.elementCorner);
                else
                    Testing::plainUnlitSegment (g, step.bounds, step.colour, plan.elementCorner);
            }
        }, c.transform);

        // The painter gets only the raw inputs, not the plan.
        const auto painted = render ([&] (juce::Graphics& g) { c.paint (g, darkPalette, MeterStyle::rack, c.area, c.lit, c.colour); },
                                     c.transform);

        const auto wrong = differences (plain, painted);
        EXPECT_TRUE (wrong.empty()) << wrong.size() << " pixels differ, the first at " << wrong.front().toString();
    }

    // RF bar areas 7.28 px high at fractional positions test anti-aliased edges, and the
    // half-alpha colour tests blending over the bezel. The last case repeats the antenna bar at
    // 150 % scale.
    INSTANTIATE_TEST_SUITE_P (Painters, RackStepsExactTest, testing::Values (
        RackStepsCase { "cell RF bar", &StepIndicatorPlan::segments, &drawSegmentMeter, { 20.3f, 40.6f, 99.0f, 7.28f }, 3, orange, {} },
        RackStepsCase { "cell RF bar, all lit", &StepIndicatorPlan::segments, &drawSegmentMeter, { 20.0f, 60.5f, 99.0f, 7.28f }, 5, orange, {} },
        RackStepsCase { "translucent colour", &StepIndicatorPlan::segments, &drawSegmentMeter, { 20.0f, 80.0f, 160.0f, 12.0f }, 4,
                        orange.withAlpha ((juce::uint8) 0x80), {} },
        RackStepsCase { "antenna bar", &StepIndicatorPlan::bar, &drawBarIndicator, { 30.4f, 20.2f, 24.0f, 150.0f }, 2, orange, {} },
        RackStepsCase { "antenna bar at 150 %", &StepIndicatorPlan::bar, &drawBarIndicator, { 30.4f, 20.2f, 24.0f, 120.0f }, 4, orange,
                        juce::AffineTransform::scale (1.5f) }));
}
}
