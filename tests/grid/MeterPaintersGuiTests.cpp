/*
 * Checks the meter painters from two sides. MeterInk's primitives must match plain Graphics calls
 * pixel for pixel. Each painter's output, probed at points taken from the plan it follows
 * (LedLadderPlan, ClassicBarPlan, ModernMeterPlan, StepIndicatorPlan), must show the colour that
 * the plan gives each LED, step or line. The later tests pin down edge inputs: lit counts above 5
 * or below 0, levels that are not finite, and style 3, must each draw what their normal
 * counterpart draws.
 */
#include "grid/ClassicBarPlan.h"
#include "grid/LedLadderPlan.h"
#include "grid/MeterInk.h"
#include "grid/MeterPainters.h"
#include "grid/ModernMeterPlan.h"
#include "grid/StepIndicatorPlan.h"

#include "grid/MeterTestSupport.h"

#include <gtest/gtest.h>

#include "support/ColourChecks.h"

#include <limits>

namespace Norvane
{
namespace
{
    using Testing::channelDistance;

    using Rect = juce::Rectangle<float>;
    using Testing::differences;
    using Testing::render;

    const juce::Colour orange { 0xffff8c1a };

    // Flooring picks the pixel that contains the point, so probes at .5 read a pixel centre.
    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
    {
        return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
    }

    //==========================================================================
    // The painters draw through a scratch path, a narrowed clip and holes in
    // glows under opaque bodies; none of that may change a pixel of what the
    // plain Graphics calls draw.
    struct ExactCase
    {
        Rect area;
        // scale is applied as a uniform transform for both images, to cover display scaling.
        float corner, scale;
    };

    void PrintTo (const ExactCase& c, std::ostream* os) { *os << c.area.toString() << " corner " << c.corner << " x" << c.scale; }

    class MeterInkExactTest : public testing::TestWithParam<ExactCase> {};

    TEST_P (MeterInkExactTest, LitSegmentMatchesItsPlainFillsPixelForPixel)
    {
        const auto& c = GetParam();
        const auto a = c.area;

        const auto plain = render ([&] (juce::Graphics& g) { Testing::plainLitSegment (g, a, orange, c.corner); },
                                   juce::AffineTransform::scale (c.scale));

        // Both renders use the same transform, so any difference comes from the painter alone.
        const auto painted = render ([&] (juce::Graphics& g) { drawLitSegment (g, a, orange, c.corner); }, juce::AffineTransform::scale (c.scale));

        EXPECT_TRUE (differences (plain, painted).empty());
    }

    TEST_P (MeterInkExactTest, OutlinesAndCirclesMatchThePlainCalls)
    {
        const auto& c = GetParam();

        const auto plain = render ([&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
            g.drawRoundedRectangle (c.area, c.corner, 1.2f);
            g.setColour (orange.withAlpha ((juce::uint8) 0x4c));
            // A circle whose diameter is the area's height, placed 4 px below the area.
            g.fillEllipse (c.area.withY (c.area.getBottom() + 4.0f).withWidth (c.area.getHeight()));
        }, juce::AffineTransform::scale (c.scale));

        const auto painted = render ([&] (juce::Graphics& g)
        {
            MeterInk::strokeRounded (g, c.area, juce::Colours::black.withAlpha ((juce::uint8) 0xcc), c.corner, 1.2f);
            MeterInk::fillCircle (g, c.area.withY (c.area.getBottom() + 4.0f).withWidth (c.area.getHeight()),
                                  orange.withAlpha ((juce::uint8) 0x4c));
        }, juce::AffineTransform::scale (c.scale));

        EXPECT_TRUE (differences (plain, painted).empty());
    }

    // The 3 x 2 area is too small to have a covered middle, so the path that skips covered pixels
    // gets no work.
    INSTANTIATE_TEST_SUITE_P (Placements, MeterInkExactTest, testing::Values (
        ExactCase { { 20.0f, 30.0f, 182.0f, 6.4f }, 1.5f, 1.0f },
        ExactCase { { 20.3f, 30.7f, 40.6f, 9.9f }, 1.5f, 1.0f },
        ExactCase { { 10.5f, 12.25f, 18.4f, 30.0f }, 2.0f, 1.0f },
        ExactCase { { 10.3f, 12.6f, 60.0f, 7.3f }, 1.5f, 1.5f },
        ExactCase { { 10.3f, 12.6f, 60.0f, 7.3f }, 1.5f, 2.0f },
        ExactCase { { 10.0f, 10.0f, 3.0f, 2.0f }, 1.5f, 1.0f },
        ExactCase { { 10.0f, 13.0f, 60.0f, 7.0f }, 1.5f, 1.5f },
        ExactCase { { 10.0f, 13.0f, 60.0f, 7.0f }, 1.5f, 1.25f }));     // too small to have a covered middle

    //==========================================================================
    TEST (RackLeds, BezelIsDarkWithAShadowAtTheTopAndAFaintLineAtTheBottom)
    {
        const Rect area { 20.0f, 20.0f, 100.0f, 40.0f };
        const auto image = render ([&] (juce::Graphics& g) { drawLedBezel (g, area, 3.0f); });

        // The middle of the bezel shows the body colour exactly, untouched by the shading at its
        // edges.
        EXPECT_EQ (pixelAt (image, { 70.5f, 40.5f }), RackLedColours::bezelBody);
        // The bottom row carries the highlight, half under the dark outline.
        EXPECT_GT (pixelAt (image, { 70.5f, 59.5f }).getPerceivedBrightness(), RackLedColours::bezelBody.getPerceivedBrightness());
        // A row 2.5 px inside the top edge falls in the shadow, so it is darker than the body.
        EXPECT_LT (pixelAt (image, { 70.5f, 22.5f }).getPerceivedBrightness(), RackLedColours::bezelBody.getPerceivedBrightness());
    }

    TEST (RackLeds, UnlitSegmentIsDarkWithAFaintWashOfItsColour)
    {
        const Rect area { 20.0f, 20.0f, 40.0f, 12.0f };
        const auto image = render ([&] (juce::Graphics& g) { drawUnlitSegment (g, area, orange, 1.5f); });

        // The centre shows orange at alpha 0x21 over the unlit body, within 2 per channel.
        EXPECT_COLOUR_NEAR (pixelAt (image, area.getCentre()),
                            RackLedColours::unlitBody.overlaidWith (orange.withAlpha ((juce::uint8) 0x21)), 2);
    }

    //==========================================================================
    /** A point inside an LED or step away from its edges, its highlight and a
        hold outline: there the body colour shows as it is. */
    juce::Point<float> bodyProbe (Rect bounds)
    {
        // 15 % across and halfway down keeps the probe clear of both ends, the highlight and any
        // hold outline.
        return { bounds.getX() + 0.15f * bounds.getWidth(), bounds.getCentreY() };
    }

    juce::Colour unlitRackColour (juce::Colour wash)
    {
        // The same wash that the unlit segment test expects at an LED's centre.
        return RackLedColours::unlitBody.overlaidWith (wash.withAlpha ((juce::uint8) 0x21));
    }

    struct LadderCase
    {
        const char* name;
        // Style 2 is rack and 0 is classic, matching the plan chosen below.
        int style, segments;
        float rms, peak, hold;
    };

    void PrintTo (const LadderCase& c, std::ostream* os) { *os << c.name; }

    class LadderPaintTest : public testing::TestWithParam<LadderCase> {};

    TEST_P (LadderPaintTest, EveryLedShowsTheColourOfItsPlannedState)
    {
        const auto& c = GetParam();
        const Rect area { 20.0f, 20.0f, 30.0f, 170.0f };
        const auto levels = MeterLevels::fromInputs (c.rms, c.peak, c.hold, false);
        const auto plan = c.style == 2 ? LedLadderPlan::rack (darkPalette, area, levels, c.segments)
                                       : LedLadderPlan::classic (darkPalette, area, levels, c.segments);

        const auto image = render ([&] (juce::Graphics& g)
        {
            drawLevelMeter (g, darkPalette, c.style, area, c.rms, c.peak, c.hold, false, c.segments);
        });

        ASSERT_GT (plan.size(), 0);

        for (int i = 0; i < plan.size(); ++i)
        {
            const auto led = plan.led (i);
            // Rack unlit LEDs show their zone colour only as a wash over the dark body. A classic
            // plan's unlit colour is already the dark fill, so it is compared as it is.
            const auto expected = (c.style == 2 && led.state == LedState::unlit) ? unlitRackColour (led.colour) : led.colour;
            EXPECT_COLOUR_NEAR (pixelAt (image, bodyProbe (led.bounds)), expected, 2) << "LED " << i;
        }
    }

    // The automatic count on this 170 px height is 170 / 7 = 24 LEDs.
    INSTANTIATE_TEST_SUITE_P (Meters, LadderPaintTest, testing::Values (
        LadderCase { "rack with peak and hold", 2, 16, 0.5f, 0.56f, 0.8f },
        LadderCase { "rack, automatic count", 2, -1, 0.72f, 0.95f, 0.0f },
        LadderCase { "classic ladder", 0, 10, 0.2f, 0.45f, 0.95f }));

    TEST (LadderPaint, RackHoldOutlineIsDrawnOnTheHeldLedAlone)
    {
        const Rect area { 20.0f, 20.0f, 30.0f, 170.0f };
        // RMS 0.25 lights 4 LEDs and hold 0.8 reaches LED 12, above the lit run, so LED 12 carries
        // the outline.
        const auto plan = LedLadderPlan::rack (darkPalette, area, MeterLevels::fromInputs (0.25f, 0.0f, 0.8f, false), 16);
        const auto held = plan.led (12).bounds;
        ASSERT_TRUE (plan.led (12).holdOutline);

        const auto paint = [&] (float hold)
        {
            return render ([&] (juce::Graphics& g) { drawLevelMeter (g, darkPalette, 2, area, 0.25f, 0.0f, hold, false, 16); });
        };

        // Only the hold differs between the two renders. Every changed pixel must therefore lie
        // within 1 px of LED 12, the outline's reach.
        const auto changed = differences (paint (0.0f), paint (0.8f));
        ASSERT_FALSE (changed.empty());

        for (auto p : changed)
            EXPECT_TRUE (held.expanded (1.0f).contains (p.toFloat())) << p.toString();
    }

    //==========================================================================
    TEST (ContinuousMeterPaint, ClassicBarRisesToThePeakUnderTheHoldMark)
    {
        const Rect area { 20.0f, 20.0f, 30.0f, 180.0f };
        const auto plan = ClassicBarPlan::make (darkPalette, area, MeterLevels::fromInputs (0.0f, 0.5f, 0.75f, false));
        const auto image = render ([&] (juce::Graphics& g) { drawLevelMeter (g, darkPalette, 0, area, 0.0f, 0.5f, 0.75f, false, -1); });

        // Just above the bottom edge at 200, inside the peak bar.
        EXPECT_COLOUR_NEAR (pixelAt (image, { 35.0f, 198.5f }), darkPalette[PaletteRole::green], 3);
        // The peak of 0.5 on a 180 px height tops out at 200 - 90 = 110. Row 100.5 is above that,
        // so it shows the empty trough.
        EXPECT_EQ (pixelAt (image, { 35.0f, 100.5f }), plan.troughColour);
        EXPECT_EQ (pixelAt (image, { 35.0f, plan.holdMark->getCentreY() }), plan.holdColour);
    }

    TEST (ContinuousMeterPaint, ModernShowsBodyPeakLineHoldLineAndRmsBar)
    {
        // Placed so that the 1.5 px hold line covers pixel row 65 whole.
        const Rect area { 20.0f, 20.5f, 30.0f, 180.0f };
        const auto plan = ModernMeterPlan::make (darkPalette, area, MeterLevels::fromInputs (0.25f, 0.5f, 0.75f, false));
        const auto image = render ([&] (juce::Graphics& g) { drawLevelMeter (g, darkPalette, 1, area, 0.25f, 0.5f, 0.75f, false, -1); });
        // The hold line is blended over the body, so the expected colour is the hold colour
        // overlaid on the body colour.
        const auto held = plan.bodyColour.overlaidWith (plan.holdColour);

        EXPECT_EQ (pixelAt (image, { 35.0f, 125.5f }), plan.bodyColour);
        EXPECT_EQ (pixelAt (image, { 35.0f, plan.peakLine->getCentreY() }), plan.peakColour);
        // The hold of 0.75 sits at 200.5 - 0.75 * 180 = 65.5. A 1.5 px line there spans 64.75 to
        // 66.25 and so covers row 65 whole.
        EXPECT_COLOUR_NEAR (pixelAt (image, { 35.0f, 65.5f }), held, 2);
        // The looser tolerance of 8 allows for the anti-aliased edges of the pointer.
        EXPECT_COLOUR_NEAR (pixelAt (image, { 49.5f, 66.5f }), held, 8) << "the pointer at the right edge";
        EXPECT_EQ (pixelAt (image, { 30.5f, 67.5f }), plan.bodyColour) << "no pointer away from the right edge";
        EXPECT_COLOUR_NEAR (pixelAt (image, { 45.0f, 195.5f }), darkPalette[PaletteRole::green], 3);
    }

    //==========================================================================
    struct StepPaintCase
    {
        const char* name;
        void (*paint) (juce::Graphics&, const ThemePalette&, int, Rect, int, juce::Colour);
        StepIndicatorPlan (*plan) (const ThemePalette&, int, Rect, int, juce::Colour);
        int style;
        Rect area;
        bool round;
    };

    void PrintTo (const StepPaintCase& c, std::ostream* os) { *os << c.name; }

    class StepPaintTest : public testing::TestWithParam<StepPaintCase> {};

    TEST_P (StepPaintTest, EveryStepShowsTheColourOfItsPlannedState)
    {
        const auto& c = GetParam();
        const auto plan = c.plan (lightPalette, c.style, c.area, 2, orange);
        const auto image = render ([&] (juce::Graphics& g) { c.paint (g, lightPalette, c.style, c.area, 2, orange); });

        // A lit count of 2 still plans all 5 steps.
        ASSERT_EQ (plan.numElements, 5);

        for (int i = 0; i < plan.numElements; ++i)
        {
            const auto& step = plan.elements[(size_t) i];
            const auto b = step.bounds;
            // Round dots are probed on their centre line at 80 % of their height, because the 15 %
            // point used for rectangles would fall on a dot's curved edge.
            const auto probe = c.round ? juce::Point<float> { b.getCentreX(), b.getY() + 0.8f * b.getHeight() } : bodyProbe (b);
            // Whether an unlit step gets the rack wash depends on the plan's look, not on the
            // style number passed in.
            const auto expected = (plan.look == MeterLook::rack && ! step.lit) ? unlitRackColour (step.colour) : step.colour;

            EXPECT_COLOUR_NEAR (pixelAt (image, probe), expected, 2) << "step " << i;
        }
    }

    // Style 0 dots and style 2 dots are round; the modern style 1 dots are probed as rectangles.
    INSTANTIATE_TEST_SUITE_P (Painters, StepPaintTest, testing::Values (
        StepPaintCase { "classic bar", &drawBarIndicator, &StepIndicatorPlan::bar, 0, { 20, 20, 24, 150 }, false },
        StepPaintCase { "rack bar", &drawBarIndicator, &StepIndicatorPlan::bar, 2, { 20, 20, 24, 150 }, false },
        StepPaintCase { "classic segments", &drawSegmentMeter, &StepIndicatorPlan::segments, 0, { 20, 20, 200, 16 }, false },
        StepPaintCase { "rack segments", &drawSegmentMeter, &StepIndicatorPlan::segments, 2, { 20, 20, 200, 16 }, false },
        StepPaintCase { "modern dots", &drawDotMeter, &StepIndicatorPlan::dots, 1, { 20, 20, 200, 24 }, false },
        StepPaintCase { "classic dots", &drawDotMeter, &StepIndicatorPlan::dots, 0, { 20, 20, 200, 24 }, true },
        StepPaintCase { "rack dots", &drawDotMeter, &StepIndicatorPlan::dots, 2, { 20, 20, 200, 24 }, true }));

    TEST (StepPaint, ModernBarFillsTheLitStepsAndLeavesTheTroughAbove)
    {
        const Rect area { 20.0f, 20.0f, 24.0f, 150.0f };
        const auto plan = StepIndicatorPlan::bar (lightPalette, 1, area, 2, orange);
        const auto image = render ([&] (juce::Graphics& g) { drawBarIndicator (g, lightPalette, 1, area, 2, orange); });

        // With 2 of 5 steps lit from the bottom of a 150 px bar, row 60.5 lies in the unlit part,
        // which shows the trough.
        EXPECT_EQ (pixelAt (image, { 32.0f, 60.5f }), plan.troughColour);

        // Darker orange at the bottom edge, lighter at the top edge of the bar's area.
        const auto& fill = *plan.fill;
        const juce::ColourGradient gradient (fill.fromColour, fill.from, fill.toColour, fill.to, false);
        // Row 150.5 lies (170 - 150.5) / 150 = 0.13 of the way up the bar's area. The probe must
        // match the planned gradient at that point.
        EXPECT_COLOUR_NEAR (pixelAt (image, { 32.0f, 150.5f }), gradient.getColourAtPosition ((170.0 - 150.5) / 150.0), 3);
    }

    //==========================================================================
    // The sound forms: counts beyond five and levels that are not numbers must
    // draw exactly what their clamped or zero forms draw.
    TEST (StepPaint, CountsAboveFiveDrawWhatFiveDrawsInEveryPainterAndStyle)
    {
        // Every step painter is run with every style, including the unlisted style 3.
        for (auto paint : { &drawBarIndicator, &drawSegmentMeter, &drawDotMeter })
        {
            for (int style : { 0, 1, 2, 3 })
            {
                const auto draw = [&] (int lit)
                {
                    return render ([&] (juce::Graphics& g) { paint (g, darkPalette, style, { 30, 30, 120, 40 }, lit, orange); });
                };

                // A lit count of 7 must draw what 5 draws, and -1 what 0 draws.
                EXPECT_TRUE (differences (draw (5), draw (7)).empty()) << "style " << style;
                EXPECT_TRUE (differences (draw (0), draw (-1)).empty()) << "style " << style;
            }
        }
    }

    TEST (StepPaint, ModernBarWithSevenLitPaintsNothingOutsideItsArea)
    {
        const Rect area { 30.0f, 60.0f, 20.0f, 100.0f };
        // A render that draws nothing, so the difference lists every pixel the painter touched.
        const auto blank = render ([] (juce::Graphics&) {});
        const auto painted = render ([&] (juce::Graphics& g) { drawBarIndicator (g, darkPalette, 1, area, 7, orange); });

        // Even with more lit steps than exist, nothing may be drawn outside the bar's own area.
        for (auto p : differences (blank, painted))
            EXPECT_TRUE (area.contains (p.toFloat())) << p.toString();
    }

    TEST (LevelPaint, LevelsThatAreNotNumbersDrawAsSilence)
    {
        constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
        constexpr auto inf = std::numeric_limits<float>::infinity();

        for (int style : { 0, 1, 2 })
        {
            for (int segments : { -1, 12 })
            {
                const auto draw = [&] (float rms, float peak, float hold)
                {
                    return render ([&] (juce::Graphics& g)
                    {
                        drawLevelMeter (g, darkPalette, style, { 30, 20, 30, 160 }, rms, peak, hold, true, segments);
                    });
                };

                // Clip is set, so the silent reference also includes whatever the clip state draws
                // with zero levels.
                const auto silence = draw (0.0f, 0.0f, 0.0f);
                EXPECT_TRUE (differences (silence, draw (nan, nan, nan)).empty()) << "style " << style;
                EXPECT_TRUE (differences (silence, draw (inf, inf, inf)).empty()) << "style " << style;
                EXPECT_TRUE (differences (silence, draw (-inf, -inf, -inf)).empty()) << "style " << style;
            }
        }
    }

    TEST (LevelPaint, StyleThreeDrawsTheRackMeter)
    {
        const auto draw = [] (int style)
        {
            return render ([&] (juce::Graphics& g) { drawLevelMeter (g, darkPalette, style, { 30, 20, 30, 160 }, 0.6f, 0.8f, 0.9f, true, -1); });
        };

        // Style 3 must draw exactly what style 2 (rack) draws. The comparison with style 1 shows
        // that the check can tell styles apart.
        EXPECT_TRUE (differences (draw (2), draw (3)).empty());
        EXPECT_FALSE (differences (draw (2), draw (1)).empty());
    }
}
}
