/*
 * Table tests of the CellRules functions that turn raw values into what a cell shows: a level
 * state from peak and clip flag, a 0..1 meter position, the level text for the meter mode, default
 * labels, the flash fade and the rename check. Each case feeds edge values, including NaN and
 * infinity, and checks the exact result.
 */
#include "audio/AudioModes.h"
#include "grid/CellRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Norvane
{
namespace
{
    // Non-finite inputs must come out as silence: state 0, meter 0 and "---". This includes
    // positive infinity, which would otherwise rank above every threshold.
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    struct StateCase { float peakDb; bool clipping; int expected; };

    class LevelStateTest : public testing::TestWithParam<StateCase> {};

    TEST_P (LevelStateTest, FollowsTheSmoothedPeakAndTheClipFlag)
    {
        EXPECT_EQ (CellRules::levelState (GetParam().peakDb, GetParam().clipping), GetParam().expected)
            << GetParam().peakDb << " dB, clipping " << GetParam().clipping;
    }

    // A state starts at the threshold itself: 1 from -60 dB, 2 from -6 and 3 from -1, with
    // anything below -60 giving 0. The clip flag forces 3 for any level, NaN included.
    INSTANTIATE_TEST_SUITE_P (Edges, LevelStateTest, testing::Values (
        StateCase { -60.0f, false, 1 }, StateCase { -60.5f, false, 0 }, StateCase { -6.01f, false, 1 },
        StateCase { -6.0f, false, 2 }, StateCase { -1.01f, false, 2 }, StateCase { -1.0f, false, 3 },
        StateCase { 3.0f, false, 3 }, StateCase { nan, false, 0 }, StateCase { inf, false, 0 },
        StateCase { -120.0f, true, 3 }, StateCase { nan, true, 3 }));

    TEST (MeterNorm, MapsTheSixtyDecibelScaleAndTreatsNonFiniteAsZero)
    {
        EXPECT_FLOAT_EQ (CellRules::meterNorm (-60.0f), 0.0f);
        // Linear over -60..0 dB and clamped at both ends: -30 maps to 0.5, and -90 and +6 map to 0
        // and 1.
        EXPECT_FLOAT_EQ (CellRules::meterNorm (-30.0f), 0.5f);
        EXPECT_FLOAT_EQ (CellRules::meterNorm (0.0f), 1.0f);
        EXPECT_FLOAT_EQ (CellRules::meterNorm (-90.0f), 0.0f);
        EXPECT_FLOAT_EQ (CellRules::meterNorm (6.0f), 1.0f);
        EXPECT_FLOAT_EQ (CellRules::meterNorm (nan), 0.0f);
        EXPECT_FLOAT_EQ (CellRules::meterNorm (inf), 0.0f);
    }

    struct TextCase { int mode; float peakDb, rmsDb; const char* expected; };

    class LevelTextTest : public testing::TestWithParam<TextCase> {};

    TEST_P (LevelTextTest, ShowsTheLevelOfTheMeterModeWithOneDecimal)
    {
        const auto& c = GetParam();
        EXPECT_EQ (CellRules::levelText (CellRules::shownLevelDb (c.mode, c.peakDb, c.rmsDb)), juce::String (c.expected));
    }

    // shownLevelDb picks the RMS or the peak value by mode. Exactly -90 still prints "-90.0",
    // while anything below it prints "---".
    INSTANTIATE_TEST_SUITE_P (Cases, LevelTextTest, testing::Values (
        TextCase { MeterMode::rms, -3.0f, -95.0f, "---" },
        TextCase { MeterMode::rms, -3.0f, -90.0f, "-90.0" },
        TextCase { MeterMode::peak, -12.34f, -40.0f, "-12.3" },
        TextCase { MeterMode::peak, -90.01f, -40.0f, "---" },
        TextCase { MeterMode::peak, 0.0f, -40.0f, "0.0" },
        TextCase { MeterMode::peak, nan, -40.0f, "---" },
        TextCase { MeterMode::peak, inf, -40.0f, "---" }));

    TEST (CellLabels, NumbersChannelsFromOneWithTwoDigits)
    {
        EXPECT_EQ (CellRules::defaultLabel (0), "DANTE 01");
        EXPECT_EQ (CellRules::defaultLabel (63), "DANTE 64");
        EXPECT_EQ (CellRules::channelNumberText (6), "07");
    }

    TEST (FlashAlpha, FadesOverSevenHundredMillisecondsAndNeverSticks)
    {
        // Linear from 1 at 0 ms to 0.5 at 350 ms; from 700 ms, or at any negative elapsed time,
        // there is no alpha at all.
        EXPECT_FLOAT_EQ (CellRules::flashAlpha (0).value_or (-1.0f), 1.0f);
        EXPECT_FLOAT_EQ (CellRules::flashAlpha (350).value_or (-1.0f), 0.5f);
        EXPECT_GT (CellRules::flashAlpha (699).value_or (0.0f), 0.0f);
        EXPECT_FALSE (CellRules::flashAlpha (700).has_value());
        EXPECT_FALSE (CellRules::flashAlpha (-1).has_value()) << "a clock that went back ends the flash";
    }

    TEST (RenamedLabel, TrimsBothEndsAndRefusesBlanks)
    {
        // Tabs and newlines count as blank like spaces, and only the ends are trimmed, so inner
        // spaces stay.
        EXPECT_EQ (CellRules::renamedLabel ("  Lead Vox \t").value_or ("?"), "Lead Vox");
        EXPECT_EQ (CellRules::renamedLabel ("Kick In").value_or ("?"), "Kick In");
        EXPECT_FALSE (CellRules::renamedLabel ("   ").has_value());
        EXPECT_FALSE (CellRules::renamedLabel ("\n\t").has_value());
        EXPECT_FALSE (CellRules::renamedLabel ("").has_value());
    }
}
}
