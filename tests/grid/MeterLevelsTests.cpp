/*
 * Tests the value-level rules shared by all meters. MeterLevels::fromInputs clamps RMS and peak,
 * keeps hold as given and zeroes anything not finite. holdShowsClip sets the threshold for the red
 * hold. MeterGeometry::Zones picks green, amber or red by position, and reachedIndex finds the
 * element a level reaches. levelMeterLook and stepIndicatorLook map integer styles onto MeterLook
 * values.
 */
#include "grid/MeterGeometry.h"
#include "grid/MeterLevels.h"
#include "grid/MeterLook.h"

#include "grid/MeterTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace Norvane
{
namespace
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    struct LevelsCase
    {
        float rms, peak, hold;
        // Only rms, peak and hold are compared; clip is checked separately because every case
        // passes true.
        MeterLevels expected;
    };

    class MeterLevelsTest : public testing::TestWithParam<LevelsCase> {};

    TEST_P (MeterLevelsTest, ClampsRmsAndPeakKeepsHoldAndZeroesWhatIsNotFinite)
    {
        const auto& c = GetParam();
        const auto levels = MeterLevels::fromInputs (c.rms, c.peak, c.hold, true);

        EXPECT_FLOAT_EQ (levels.rms, c.expected.rms);
        EXPECT_FLOAT_EQ (levels.peak, c.expected.peak);
        EXPECT_FLOAT_EQ (levels.hold, c.expected.hold);
        EXPECT_TRUE (levels.clip);
    }

    // RMS and peak are clamped into 0 to 1, while hold keeps -0.3 and 1.2 unchanged. NaN and
    // either infinity become 0 in all three fields.
    INSTANTIATE_TEST_SUITE_P (Inputs, MeterLevelsTest, testing::Values (
        LevelsCase { 0.25f, 0.5f, 0.75f, { 0.25f, 0.5f, 0.75f } },
        LevelsCase { -0.5f, -2.0f, -0.3f, { 0.0f, 0.0f, -0.3f } },
        LevelsCase { 1.5f, 7.0f, 1.2f, { 1.0f, 1.0f, 1.2f } },
        LevelsCase { nan, nan, nan, { 0.0f, 0.0f, 0.0f } },
        LevelsCase { inf, inf, inf, { 0.0f, 0.0f, 0.0f } },
        LevelsCase { -inf, -inf, -inf, { 0.0f, 0.0f, 0.0f } }));

    TEST (MeterLevels, HoldShowsTheClipColourOnlyAboveNinetySevenPercentWhileClipping)
    {
        // Red needs clip set and hold strictly above 0.97.
        EXPECT_TRUE ((MeterLevels { 0, 0, 0.98f, true }).holdShowsClip());
        EXPECT_FALSE ((MeterLevels { 0, 0, 0.97f, true }).holdShowsClip());
        EXPECT_FALSE ((MeterLevels { 0, 0, 0.99f, false }).holdShowsClip());
    }

    struct ZoneCase
    {
        float position;
        int paletteIndex;
    };

    class MeterZoneTest : public testing::TestWithParam<ZoneCase> {};

    TEST_P (MeterZoneTest, GreenBelowSeventyAmberBelowEightyEightRedAbove)
    {
        const auto zones = MeterGeometry::Zones::of (lightPalette);
        // The expected PaletteRole is used directly as an index into the palette.
        EXPECT_EQ (zones.at (GetParam().position), lightPalette[(size_t) GetParam().paletteIndex]);
    }

    // Each boundary belongs to the higher zone: 0.7 is amber and 0.88 is red, while 0.6999 and
    // 0.8799 stay below.
    INSTANTIATE_TEST_SUITE_P (Positions, MeterZoneTest, testing::Values (
        ZoneCase { 0.0f, PaletteRole::green },
        ZoneCase { 0.6999f, PaletteRole::green },
        ZoneCase { 0.7f, PaletteRole::amber },
        ZoneCase { 0.8799f, PaletteRole::amber },
        ZoneCase { 0.88f, PaletteRole::red },
        ZoneCase { 1.0f, PaletteRole::red }));

    struct ReachCase
    {
        int count;
        float level;
        int expected;
    };

    class ReachedIndexTest : public testing::TestWithParam<ReachCase> {};

    TEST_P (ReachedIndexTest, IsTheElementTheLevelReachesOrNone)
    {
        const auto& c = GetParam();
        // 0.01 is the threshold at or below which no element is reached.
        EXPECT_EQ (MeterGeometry::reachedIndex (c.count, c.level, 0.01f), c.expected);
    }

    // The index is level times count rounded up, minus one, so an exact boundary belongs to the
    // lower element. For example, 0.5 * 16 = 8 gives 7, 8.96 gives 8, 16 gives 15 and 0.176 gives
    // 0. Levels above 1 give -1, including 3.0e38, whose product with 16 exceeds the float range.
    INSTANTIATE_TEST_SUITE_P (Levels, ReachedIndexTest, testing::Values (
        ReachCase { 16, 0.5f, 7 },
        ReachCase { 16, 0.56f, 8 },
        ReachCase { 16, 1.0f, 15 },
        ReachCase { 16, 0.011f, 0 },
        ReachCase { 16, 0.01f, -1 },            // at the threshold: none
        ReachCase { 16, 1.01f, -1 },            // above the top: none
        ReachCase { 16, 3.0e38f, -1 },          // far above: none, no overflow
        ReachCase { 0, 0.5f, -1 }));

    TEST (MeterLook, LevelMeterIsRackAndStepIndicatorsClassicForUnknownStyles)
    {
        struct Case { int style; MeterLook level, steps; };

        // Styles 0, 1 and 2 give classic, modern and rack for both kinds of meter. Any other
        // value, such as 3 or -1, gives rack for level meters but classic for step indicators.
        for (auto c : { Case { 0, MeterLook::classic, MeterLook::classic },
                        Case { 1, MeterLook::modern, MeterLook::modern },
                        Case { 2, MeterLook::rack, MeterLook::rack },
                        Case { 3, MeterLook::rack, MeterLook::classic },
                        Case { -1, MeterLook::rack, MeterLook::classic } })
        {
            EXPECT_EQ (levelMeterLook (c.style), c.level) << "style " << c.style;
            EXPECT_EQ (stepIndicatorLook (c.style), c.steps) << "style " << c.style;
        }
    }
}
}
