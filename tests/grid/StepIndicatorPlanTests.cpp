/*
 * Checks the StepIndicatorPlan makers, which turn a palette, a style, an area, a lit count and a
 * colour into a plan of rectangles and colours for a five-step indicator drawn as a bar, segments
 * or dots. Style 0 is classic, 1 modern, 2 rack, and 3 falls back to classic. Modern bars and
 * segments come out as a trough, a gradient fill and dividers instead of separate elements, and
 * rack bars and segments add a bezel. Tests read the plan fields directly, comparing rectangles
 * within 0.001 through RectNear.
 */
#include "grid/StepIndicatorPlan.h"

#include "grid/MeterTestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Testing::RectNear;
    using Rect = juce::Rectangle<float>;

    const auto& palette = darkPalette;
    const juce::Colour orange { 0xffff8c1a };

    using PlanMaker = StepIndicatorPlan (*) (const ThemePalette&, int, Rect, int, juce::Colour);

    // Pairs a maker with an area shaped for it: tall for the bar, wide for segments and dots.
    struct Painter
    {
        const char* name;
        PlanMaker make;
        Rect area;
    };

    const Painter bar      { "bar",      &StepIndicatorPlan::bar,      { 0.0f, 0.0f, 12.0f, 100.0f } };
    const Painter segments { "segments", &StepIndicatorPlan::segments, { 0.0f, 0.0f, 100.0f, 12.0f } };
    const Painter dots     { "dots",     &StepIndicatorPlan::dots,     { 0.0f, 0.0f, 100.0f, 12.0f } };

    //==========================================================================
    struct LitCase
    {
        Painter painter;
        int style, lit, expectedLit;
    };

    // Gives parameter failures a readable label; GoogleTest finds this overload by
    // argument-dependent lookup because it shares the case type's namespace.
    void PrintTo (const LitCase& c, std::ostream* os)
    {
        *os << c.painter.name << " style " << c.style << " lit " << c.lit;
    }

    class StepLitTest : public testing::TestWithParam<LitCase> {};

    TEST_P (StepLitTest, LightsTheFirstStepsUpToTheCountHeldInZeroToFive)
    {
        const auto& c = GetParam();
        const auto plan = c.painter.make (palette, c.style, c.painter.area, c.lit, orange);

        EXPECT_EQ (plan.lit, c.expectedLit);

        for (int i = 0; i < plan.numElements; ++i)
            EXPECT_EQ (plan.elements[(size_t) i].lit, i < c.expectedLit) << "step " << i;

        // Modern bars and segments draw lit steps as one fill, so a fill must exist exactly when
        // something is lit; every other plan has five separate elements.
        if (plan.look == MeterLook::modern && c.painter.make != dots.make)
            EXPECT_EQ (plan.fill.has_value(), c.expectedLit > 0);
        else
            EXPECT_EQ (plan.numElements, 5);
    }

    // Three makers by styles 0, 1 and 2 by counts -1, 0, 3, 5 and 7 give 45 cases, with -1 clamped
    // to 0 and 7 to 5.
    std::vector<LitCase> litCases()
    {
        std::vector<LitCase> cases;

        for (const auto& painter : { bar, segments, dots })
            for (int style : { 0, 1, 2 })
                for (auto [lit, expected] : std::initializer_list<std::pair<int, int>> { { -1, 0 }, { 0, 0 }, { 3, 3 }, { 5, 5 }, { 7, 5 } })
                    cases.push_back ({ painter, style, lit, expected });

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (Counts, StepLitTest, testing::ValuesIn (litCases()));

    //==========================================================================
    // Lit 7 must not fill past the area: the fill follows the clamped count.
    TEST (ModernSteps, AFullFillStaysInsideTheArea)
    {
        const auto up = StepIndicatorPlan::bar (palette, 1, bar.area, 7, orange);
        // The bar fill is inset 1 px at the sides only, the segment fill 1 px on every side.
        EXPECT_THAT (up.fill->bounds, RectNear (Rect { 1.0f, 0.0f, 10.0f, 100.0f }));

        const auto across = StepIndicatorPlan::segments (palette, 1, segments.area, 7, orange);
        EXPECT_THAT (across.fill->bounds, RectNear (Rect { 1.0f, 1.0f, 98.0f, 10.0f }));
    }

    TEST (ModernSteps, BarFillsFromTheBottomUnderFourDividers)
    {
        // Two of five steps fill the bottom 40 px of 100, from y 60; the gradient runs from darker
        // at the bottom to brighter at the top, and dividers sit at each fifth of the height, y 20
        // to y 80.
        const auto plan = StepIndicatorPlan::bar (palette, 1, bar.area, 2, orange);

        EXPECT_THAT (*plan.trough, RectNear (bar.area));
        EXPECT_FLOAT_EQ (plan.troughCorner, 2.5f);
        EXPECT_THAT (plan.fill->bounds, RectNear (Rect { 1.0f, 60.0f, 10.0f, 40.0f }));
        EXPECT_EQ (plan.fill->fromColour, orange.darker (0.25f));
        EXPECT_EQ (plan.fill->toColour, orange.brighter (0.2f));
        EXPECT_EQ (plan.fill->from, (juce::Point<float> { 0.0f, 100.0f }));
        EXPECT_EQ (plan.fill->to, (juce::Point<float> { 0.0f, 0.0f }));
        ASSERT_EQ (plan.numDividers, 4);
        EXPECT_THAT (plan.dividers[0], RectNear (Rect { 1.0f, 20.0f, 10.0f, 1.0f }));
        EXPECT_THAT (plan.dividers[3], RectNear (Rect { 1.0f, 80.0f, 10.0f, 1.0f }));
        EXPECT_EQ (plan.dividerColour, palette[PaletteRole::windowBackground].withAlpha ((juce::uint8) 0xb2));
        EXPECT_EQ (plan.numElements, 0);
        EXPECT_FALSE (plan.bezel.has_value());
    }

    TEST (ModernSteps, SegmentMeterIsAPillFilledFromTheLeft)
    {
        // Three of five steps cover 60 of the 100 px width, and the 1 px inset at both ends leaves
        // 58; the trough and fill corners are half their heights, 12 and 10.
        const auto plan = StepIndicatorPlan::segments (palette, 1, segments.area, 3, orange);

        EXPECT_FLOAT_EQ (plan.troughCorner, 6.0f);
        EXPECT_THAT (plan.fill->bounds, RectNear (Rect { 1.0f, 1.0f, 58.0f, 10.0f }));
        EXPECT_FLOAT_EQ (plan.fill->corner, 5.0f);
        EXPECT_EQ (plan.fill->from, (juce::Point<float> { 0.0f, 0.0f }));
        EXPECT_EQ (plan.fill->to, (juce::Point<float> { 100.0f, 0.0f }));
        ASSERT_EQ (plan.numDividers, 4);
        EXPECT_THAT (plan.dividers[1], RectNear (Rect { 40.0f, 1.0f, 1.0f, 10.0f }));
    }

    TEST (ModernSteps, LeavesOutDividersAndFillsWithoutRoom)
    {
        EXPECT_EQ (StepIndicatorPlan::bar (palette, 1, { 0.0f, 0.0f, 2.0f, 50.0f }, 5, orange).numDividers, 0);
        EXPECT_EQ (StepIndicatorPlan::segments (palette, 1, { 0.0f, 0.0f, 50.0f, 2.0f }, 5, orange).numDividers, 0);
        EXPECT_FALSE (StepIndicatorPlan::segments (palette, 1, { 0.0f, 0.0f, 8.0f, 6.0f }, 1, orange).fill.has_value())
            << "one fifth of 8 px less the 2 px inset leaves nothing to fill";
    }

    //==========================================================================
    struct GeometryCase
    {
        const char* name;
        PlanMaker make;
        int style;
        Rect area;
        Rect first, last;       // elements 0 and 4
    };

    void PrintTo (const GeometryCase& c, std::ostream* os) { *os << c.name; }

    class StepGeometryTest : public testing::TestWithParam<GeometryCase> {};

    TEST_P (StepGeometryTest, PlacesTheFirstAndLastStep)
    {
        const auto& c = GetParam();
        const auto plan = c.make (palette, c.style, c.area, 2, orange);

        ASSERT_EQ (plan.numElements, 5);
        EXPECT_THAT (plan.elements[0].bounds, RectNear (c.first));
        EXPECT_THAT (plan.elements[4].bounds, RectNear (c.last));
    }

    // Rack bar gap 200 / 20 = 10 gives steps of (200 - 40) / 5 = 32, and at height 28 the gap 1.4
    // is raised to 2, giving 4. Classic segments gap 2 gives (100 - 8) / 5 = 18.4, and rack
    // segments at width 46 raise 0.92 to 1.5, giving 8. Modern dots leave 3 px gaps, 5 x 17.6 + 4
    // x 3 = 100. Rack dots at 60 x 40 are 8.8 across with 4 px gaps, centred at y 15.6.
    INSTANTIATE_TEST_SUITE_P (Layouts, StepGeometryTest, testing::Values (
        // Classic bar: gap 3, step (115 - 12) / 5 from the bottom.
        GeometryCase { "classic bar", &StepIndicatorPlan::bar, 0, { 0, 0, 10, 115 }, { 0, 94.4f, 10, 20.6f }, { 0, 0, 10, 20.6f } },
        // Rack bar: gap h / 20 once that is above 2.
        GeometryCase { "rack bar", &StepIndicatorPlan::bar, 2, { 0, 0, 10, 200 }, { 0, 168, 10, 32 }, { 0, 0, 10, 32 } },
        GeometryCase { "rack bar, minimum gap", &StepIndicatorPlan::bar, 2, { 0, 0, 10, 28 }, { 0, 24, 10, 4 }, { 0, 0, 10, 4 } },
        // Segments: gap 2 % of the width, at least 1.5.
        GeometryCase { "classic segments", &StepIndicatorPlan::segments, 0, { 0, 0, 100, 10 }, { 0, 0, 18.4f, 10 }, { 81.6f, 0, 18.4f, 10 } },
        GeometryCase { "rack segments, minimum gap", &StepIndicatorPlan::segments, 2, { 0, 0, 46, 10 }, { 0, 0, 8, 10 }, { 38, 0, 8, 10 } },
        // Modern dots are pills in the middle half of the height.
        GeometryCase { "modern dots", &StepIndicatorPlan::dots, 1, { 0, 0, 100, 12 }, { 0, 3, 17.6f, 6 }, { 82.4f, 3, 17.6f, 6 } },
        // Round dots: limited by the height they keep their gap and sit at the left.
        GeometryCase { "classic dots, height-limited", &StepIndicatorPlan::dots, 0, { 0, 0, 200, 10 }, { 0, 0, 10, 10 }, { 72, 0, 10, 10 } },
        GeometryCase { "rack dots, width-limited", &StepIndicatorPlan::dots, 2, { 0, 0, 60, 40 }, { 0, 15.6f, 8.8f, 8.8f }, { 51.2f, 15.6f, 8.8f, 8.8f } }));

    TEST (StepIndicator, RackFramesBarsAndSegmentsInABezelButNotDots)
    {
        // The bezel is the area grown by 2 px on every side: 12 x 100 at 0, 0 becomes 16 x 104 at
        // -2, -2.
        const auto plan = StepIndicatorPlan::bar (palette, 2, bar.area, 2, orange);
        ASSERT_TRUE (plan.bezel.has_value());
        EXPECT_THAT (*plan.bezel, RectNear (Rect { -2.0f, -2.0f, 16.0f, 104.0f }));
        EXPECT_FLOAT_EQ (plan.bezelCorner, 2.5f);

        EXPECT_TRUE (StepIndicatorPlan::segments (palette, 2, segments.area, 2, orange).bezel.has_value());
        EXPECT_FALSE (StepIndicatorPlan::dots (palette, 2, dots.area, 2, orange).bezel.has_value());
        EXPECT_FALSE (StepIndicatorPlan::bar (palette, 0, bar.area, 2, orange).bezel.has_value());
    }

    TEST (StepIndicator, HasNoStepsWhenTheGapsLeaveNoRoom)
    {
        // Four classic bar gaps of 3 take all 12 px of height, and four rack segment gaps of 1.5
        // all 6 px of width, leaving no room for steps.
        EXPECT_EQ (StepIndicatorPlan::bar (palette, 0, { 0, 0, 10, 12 }, 5, orange).numElements, 0);
        EXPECT_EQ (StepIndicatorPlan::bar (palette, 0, { 0, 0, 0, 100 }, 5, orange).numElements, 0);
        EXPECT_EQ (StepIndicatorPlan::segments (palette, 2, { 0, 0, 6, 10 }, 5, orange).numElements, 0);
        EXPECT_EQ (StepIndicatorPlan::dots (palette, 0, { 0, 0, 16, 10 }, 5, orange).numElements, 0);
        EXPECT_EQ (StepIndicatorPlan::dots (palette, 1, { 0, 0, 100, 0 }, 5, orange).numElements, 0);
    }

    //==========================================================================
    struct ColourCase
    {
        const char* name;
        PlanMaker make;
        int style;
        float troughDarker;     // the unlit fill is palette 5 this much darker, or below 0: the colour itself
    };

    void PrintTo (const ColourCase& c, std::ostream* os) { *os << c.name; }

    class StepColourTest : public testing::TestWithParam<ColourCase> {};

    TEST_P (StepColourTest, LitStepsTakeTheColourAndUnlitOnesTheirLooksFill)
    {
        const auto& c = GetParam();
        const auto plan = c.make (palette, c.style, { 0, 0, 100, 100 }, 1, orange);

        ASSERT_EQ (plan.numElements, 5);
        EXPECT_EQ (plan.elements[0].colour, orange);
        // Element 1 is the first unlit step: classic looks darken buttonFill by 0.2 and modern
        // dots by 0.35, while rack looks keep the given colour.
        EXPECT_EQ (plan.elements[1].colour, c.troughDarker < 0.0f ? orange
                                                                   : palette[PaletteRole::buttonFill].darker (c.troughDarker));
    }

    INSTANTIATE_TEST_SUITE_P (Looks, StepColourTest, testing::Values (
        ColourCase { "classic bar", &StepIndicatorPlan::bar, 0, 0.2f },
        ColourCase { "rack bar washes in its colour", &StepIndicatorPlan::bar, 2, -1.0f },
        ColourCase { "classic segments", &StepIndicatorPlan::segments, 0, 0.2f },
        ColourCase { "rack segments", &StepIndicatorPlan::segments, 2, -1.0f },
        ColourCase { "modern dots", &StepIndicatorPlan::dots, 1, 0.35f },
        ColourCase { "classic dots", &StepIndicatorPlan::dots, 0, 0.2f },
        ColourCase { "rack dots", &StepIndicatorPlan::dots, 2, -1.0f },
        ColourCase { "style 3 is classic", &StepIndicatorPlan::dots, 3, 0.2f }));
}
}
