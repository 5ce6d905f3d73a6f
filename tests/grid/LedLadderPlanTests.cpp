/*
 * Tests LedLadderPlan, which turns a meter rectangle and its levels into a list of LEDs, each with
 * bounds, a state, a colour and a hold-outline flag. Two layouts are covered: rack, which chooses
 * its own count and gap, and classic, which uses fixed 2-pixel gaps and draws from the peak alone.
 * Every plan is built from levels passed through MeterLevels::fromInputs, so the raw test values
 * are clamped and cleaned exactly as MeterLevelsTests expects. The tests check LED counts,
 * lighting, zone colours, hold outlines and geometry against hand-worked numbers.
 */
#include "grid/LedLadderPlan.h"

#include "grid/MeterTestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Testing::RectNear;

    // The palettes are built at start-up: read them when a test runs, not before.
    const auto& palette = darkPalette;
    juce::Colour green() { return palette[PaletteRole::green]; }
    juce::Colour amber() { return palette[PaletteRole::amber]; }
    juce::Colour red()   { return palette[PaletteRole::red]; }

    // Builds a rack plan for a 24-pixel-wide meter at the origin. Only the height varies between
    // tests, and it defaults to 160. Passing 0 or a negative segment count asks the plan for its
    // automatic count.
    LedLadderPlan rackLadder (float rms, float peak, float hold, bool clip, int segments, float height = 160.0f)
    {
        return LedLadderPlan::rack (palette, { 0.0f, 0.0f, 24.0f, height },
                                    MeterLevels::fromInputs (rms, peak, hold, clip), segments);
    }

    //==========================================================================
    struct CountCase
    {
        float height;
        // A segments value of 0 or below asks for the automatic count; expected is the resulting
        // plan size.
        int segments, expected;
    };

    class RackLedCountTest : public testing::TestWithParam<CountCase> {};

    // The automatic count is the height divided by 7 and truncated, raised to at least 6. For
    // example, 140 / 7 gives 20, 341 / 7 = 48.7 gives 48, and 47 / 7 = 6.7 gives 6. A given count
    // is used as it is, unless its gaps alone exceed the height; a negative height gives 0. The
    // expected values also show a ceiling of 100000.
    TEST_P (RackLedCountTest, UsesTheGivenCountOrOneLedPerSevenPixelsButAtLeastSix)
    {
        const auto& c = GetParam();
        // All levels are zero because only the number of LEDs matters here.
        EXPECT_EQ (rackLadder (0, 0, 0, false, c.segments, c.height).size(), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P (Heights, RackLedCountTest, testing::Values (
        CountCase { 30.0f, 0, 6 },          // 30 / 7 truncates to 4, raised to 6
        CountCase { 140.0f, 0, 20 },
        CountCase { 47.0f, -1, 6 },
        CountCase { 341.0f, -1, 48 },
        CountCase { 140.0f, 16, 16 },
        CountCase { 20.0f, 30, 0 },         // gaps alone are taller than the meter
        CountCase { -5.0f, 0, 0 },
        CountCase { 3.0e9f, 0, 100000 }));  // a silly height still gives a count that fits

    //==========================================================================
    struct LightingCase
    {
        const char* name;
        int segments;
        float rms, peak, hold;
        // lit is how many LEDs from the bottom are lit. peakLed and outlinedLed are indices into
        // the plan.
        int lit, peakLed, outlinedLed;      // -1: none
    };

    void PrintTo (const LightingCase& c, std::ostream* os) { *os << c.name; }

    class RackLightingTest : public testing::TestWithParam<LightingCase> {};

    TEST_P (RackLightingTest, LightsTheRmsRunThenThePeakAndOutlinesTheHoldAboveIt)
    {
        const auto& c = GetParam();
        const auto plan = rackLadder (c.rms, c.peak, c.hold, false, c.segments);
        ASSERT_EQ (plan.size(), c.segments);

        for (int i = 0; i < plan.size(); ++i)
        {
            const auto led = plan.led (i);
            // Indices below lit must be lit, whatever else applies. So a peak that falls inside
            // the lit run is never reported as a peak LED.
            const auto expected = i < c.lit ? LedState::lit : (i == c.peakLed ? LedState::peak : LedState::unlit);

            EXPECT_EQ (led.state, expected) << "LED " << i;
            EXPECT_EQ (led.holdOutline, i == c.outlinedLed) << "LED " << i;
        }
    }

    // The lit count is rms times segments, rounded to the nearest whole number with halves going
    // up: 0.5 * 16 = 8, 0.75 * 6 = 4.5 gives 5, 0.25 * 10 = 2.5 gives 3, 0.9 * 16 = 14.4 gives 14.
    // Peak and hold pick the element they reach: 0.56 * 16 = 8.96 gives LED 8, and 0.8 * 16 = 12.8
    // gives LED 12. A hold outline shows only above the lit run. Levels at the 0.01 threshold, or
    // above 1, pick nothing.
    INSTANTIATE_TEST_SUITE_P (Levels, RackLightingTest, testing::Values (
        LightingCase { "half lights exactly half",          16, 0.5f,  0.0f,  0.0f,   8, -1, -1 },
        LightingCase { "peak inside the lit run is hidden", 16, 0.5f,  0.5f,  0.0f,   8, -1, -1 },
        LightingCase { "peak above the lit run shows",      16, 0.5f,  0.56f, 0.0f,   8,  8, -1 },
        LightingCase { "four and a half rounds up",          6, 0.75f, 0.0f,  0.0f,   5, -1, -1 },
        LightingCase { "two and a half rounds up",          10, 0.25f, 0.0f,  0.0f,   3, -1, -1 },
        LightingCase { "hold above the lit run",            16, 0.25f, 0.0f,  0.8f,   4, -1, 12 },
        LightingCase { "hold inside the lit run",           16, 0.9f,  0.0f,  0.5f,  14, -1, -1 },
        LightingCase { "hold on the peak LED",              16, 0.25f, 0.8f,  0.8f,   4, 12, 12 },
        LightingCase { "hold above the top",                16, 0.1f,  0.0f,  1.2f,   2, -1, -1 },
        LightingCase { "levels at the thresholds",          16, 0.0f,  0.01f, 0.01f,  0, -1, -1 },
        LightingCase { "rms above the top",                 16, 1.5f,  0.0f,  0.0f,  16, -1, -1 },
        LightingCase { "rms below the bottom",              16, -0.5f, 0.0f,  0.0f,   0, -1, -1 }));

    //==========================================================================
    TEST (RackLadder, ColoursEachLedByTheZoneOfItsMiddleAndBrightensThePeak)
    {
        // With 10 LEDs, LED i has its middle at (i + 0.5) / 10. Middles from 0.05 to 0.65 fall
        // below the 0.7 amber threshold, so LEDs 0 to 6 are green. Middles 0.75 and 0.85 fall
        // below 0.88, so LEDs 7 and 8 are amber. The middle at 0.95 makes LED 9 red.
        const auto allLit = rackLadder (1.0f, 0.0f, 0.0f, false, 10);
        const std::vector<juce::Colour> zones { green(), green(), green(), green(), green(), green(), green(),
                                                amber(), amber(), red() };

        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (allLit.led (i).colour, zones[(size_t) i]) << "LED " << i;

        // A peak of 0.95 reaches element 9, since 9.5 lies in it. With no RMS run below it, LED 9
        // is shown as the peak, coloured red brightened by 0.4.
        const auto peakOnly = rackLadder (0.0f, 0.95f, 0.0f, false, 10);
        EXPECT_EQ (peakOnly.led (9).colour, red().brighter (0.4f));
        EXPECT_EQ (peakOnly.led (0).colour, green()) << "an unlit LED keeps its zone colour for its wash";
    }

    TEST (RackLadder, HoldOutlineIsRedOnlyWhileClippingAboveNinetySevenPercent)
    {
        // The outline colour that the plan uses whenever clipping is not shown: primary text at
        // alpha 0xe6.
        const auto primary = palette[PaletteRole::primaryText].withAlpha ((juce::uint8) 0xe6);

        // The outline turns red only with clip set and hold strictly above 0.97. The value 0.97
        // itself, and 0.98 without clip, keep the primary colour; this agrees with
        // MeterLevels::holdShowsClip.
        EXPECT_EQ (rackLadder (0, 0, 0.98f, true, 16).holdOutlineColour(), red().withAlpha ((juce::uint8) 0xe6));
        EXPECT_EQ (rackLadder (0, 0, 0.97f, true, 16).holdOutlineColour(), primary);
        EXPECT_EQ (rackLadder (0, 0, 0.98f, false, 16).holdOutlineColour(), primary);
    }

    TEST (RackLadder, StacksLedsFromTheBottomEdgeToTheTopEdgeWithEqualGaps)
    {
        const juce::Rectangle<float> area { 10.0f, 20.0f, 30.0f, 140.0f };
        // Default levels with the automatic count: 140 / 7 = 20 LEDs.
        const auto plan = LedLadderPlan::rack (palette, area, {}, 0);
        // The gap is 0.22 * 140 / 20 = 1.54 px. Each LED is then (140 - 19 * 1.54) / 20 = about
        // 5.54 px tall, so 20 LEDs and 19 gaps fill the height exactly.
        const auto gap = 0.22f * 140.0f / 20.0f;   // above the 1.5 minimum here

        ASSERT_EQ (plan.size(), 20);
        EXPECT_FLOAT_EQ (plan.gapBetween(), gap);
        EXPECT_FLOAT_EQ (plan.ledHeight(), (140.0f - 19.0f * gap) / 20.0f);
        // LED 0 sits on the bottom edge and the last LED reaches the top, so index order runs
        // upwards.
        EXPECT_FLOAT_EQ (plan.led (0).bounds.getBottom(), area.getBottom());
        EXPECT_NEAR (plan.led (19).bounds.getY(), area.getY(), 0.001f);

        for (int i = 0; i + 1 < plan.size(); ++i)
        {
            EXPECT_NEAR (plan.led (i).bounds.getY() - plan.led (i + 1).bounds.getBottom(), gap, 0.001f);
            EXPECT_EQ (plan.led (i).bounds.getX(), 10.0f);
            EXPECT_EQ (plan.led (i).bounds.getWidth(), 30.0f);
        }
    }

    TEST (RackLadder, KeepsTheGapAtOneAndAHalfPixelsOnShortMeters)
    {
        // The proportional gap here would be 0.22 * 64 / 16 = 0.88 px, so the 1.5 px minimum
        // applies instead.
        EXPECT_FLOAT_EQ (rackLadder (0, 0, 0, false, 16, 64.0f).gapBetween(), 1.5f);
    }

    //==========================================================================
    struct ClassicCase
    {
        const char* name;
        float peak, hold;
        // Indices of the segments expected lit; all others are expected unlit.
        std::vector<int> lit;
    };

    void PrintTo (const ClassicCase& c, std::ostream* os) { *os << c.name; }

    class ClassicLadderTest : public testing::TestWithParam<ClassicCase> {};

    TEST_P (ClassicLadderTest, LightsUpToThePeakAndTheHeldSegment)
    {
        const auto& c = GetParam();
        // RMS is fixed at 0.9 in every case, yet the expected lit sets follow only peak and hold.
        // This shows that the classic ladder ignores RMS.
        const auto plan = LedLadderPlan::classic (palette, { 0.0f, 0.0f, 10.0f, 58.0f },
                                                  MeterLevels::fromInputs (0.9f, c.peak, c.hold, false), 10);
        ASSERT_EQ (plan.size(), 10);

        for (int i = 0; i < 10; ++i)
        {
            const auto lit = std::find (c.lit.begin(), c.lit.end(), i) != c.lit.end();
            // The same middle-of-segment zones as the rack ladder: 7 green, 2 amber, 1 red for 10
            // segments.
            const auto zone = i < 7 ? green() : (i < 9 ? amber() : red());
            const auto led = plan.led (i);

            EXPECT_EQ (led.state, lit ? LedState::lit : LedState::unlit) << "segment " << i;
            // An unlit classic segment does not keep its zone colour, unlike a rack LED. It takes
            // buttonFill darkened by 0.25.
            EXPECT_EQ (led.colour, lit ? zone : palette[PaletteRole::buttonFill].darker (0.25f)) << "segment " << i;
            EXPECT_FALSE (led.holdOutline);
        }
    }

    // Peak lights every segment up to the one it reaches: 0.35 * 10 = 3.5 reaches segment 3, so
    // segments 0 to 3 are lit. Hold lights the single segment it reaches: 0.75 gives segment 7. A
    // peak of 0.0001 still lights segment 0, while a hold at exactly 0.01, or above 1, lights
    // nothing.
    INSTANTIATE_TEST_SUITE_P (Levels, ClassicLadderTest, testing::Values (
        ClassicCase { "peak shows its bar, rms is ignored", 0.35f, 0.0f,  { 0, 1, 2, 3 } },
        ClassicCase { "held segment lit in its zone",        0.35f, 0.75f, { 0, 1, 2, 3, 7 } },
        ClassicCase { "a trace of peak lights one",          0.0001f, 0.0f, { 0 } },
        ClassicCase { "hold at the threshold shows nothing", 0.0f,  0.01f, {} },
        ClassicCase { "hold above the top shows nothing",    0.0f,  1.2f,  {} },
        ClassicCase { "full scale",                          1.0f,  1.0f,  { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } }));

    TEST (ClassicLadder, SegmentsAreTwoPixelsApartFromTheBottom)
    {
        // Nine 2 px gaps leave 58 - 18 = 40 px, so each of the 10 segments is 4 px tall. Segment 0
        // has its top at 10 + 58 - 4 = 64, and each segment above moves up by 6.
        const auto plan = LedLadderPlan::classic (palette, { 5.0f, 10.0f, 10.0f, 58.0f }, {}, 10);

        EXPECT_THAT (plan.led (0).bounds, RectNear (juce::Rectangle<float> { 5.0f, 64.0f, 10.0f, 4.0f }));
        EXPECT_THAT (plan.led (1).bounds, RectNear (juce::Rectangle<float> { 5.0f, 58.0f, 10.0f, 4.0f }));
        EXPECT_THAT (plan.led (9).bounds, RectNear (juce::Rectangle<float> { 5.0f, 10.0f, 10.0f, 4.0f }));
    }

    TEST (ClassicLadder, HasNoSegmentsWhenTheGapsFillTheMeter)
    {
        // Ten segments need 9 gaps of 2 px, which is 18 px and more than the 15 px height, so
        // there are none. A single segment needs no gap, so it fits.
        EXPECT_EQ (LedLadderPlan::classic (palette, { 0.0f, 0.0f, 10.0f, 15.0f }, {}, 10).size(), 0);
        EXPECT_EQ (LedLadderPlan::classic (palette, { 0.0f, 0.0f, 10.0f, 15.0f }, {}, 1).size(), 1);
    }
}
}
