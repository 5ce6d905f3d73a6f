/*
 * Tests MeterBallistics::step, which moves displayPeakDb and displayRmsDb toward new dB targets by
 * an exponential approach over the time since lastTickMs. Peak is expected to rise with a 3 ms
 * time constant and fall with a 600 ms one; RMS uses 300 ms. Elapsed time is clamped to between 1
 * and 200 ms, and a first tick counts as 1000 / 30 ms. Targets that are not finite count as the
 * -120 dB floor.
 */
#include "grid/MeterBallistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Norvane
{
namespace
{
    TEST (MeterBallistics, FirstTickMovesAsIfAThirtiethOfASecondPassed)
    {
        MeterBallistics b;
        b.step (123456.0, 0.0f, 0.0f);

        // Starting from the -120 dB floor, 33.3 ms against a 3 ms constant leaves exp(-11.1) of
        // the distance, so peak lands at about -0.0018 dB.
        EXPECT_NEAR (b.displayPeakDb, -120.0 * std::exp (-(1000.0 / 30.0) / 3.0), 1.0e-4);
        EXPECT_NEAR (b.displayPeakDb, -0.0018, 1.0e-4);
        // RMS moves 1 - exp(-33.3 / 300), which is about 10.5 %.
        EXPECT_NEAR (b.displayRmsDb, -120.0 * std::exp (-(1000.0 / 30.0) / 300.0), 1.0e-3) << "about 10.5 % of the way";
    }

    /** Two meters from the same start, one stepped by dt, one by the equivalent. */
    void expectSameMove (double dt, double equivalentDt, float peakTarget, float rmsTarget)
    {
        MeterBallistics a, b;
        // The first step on each meter sets the same start state, so only the second step's
        // elapsed time differs.
        a.step (1000.0, -20.0f, -30.0f);
        b.step (1000.0, -20.0f, -30.0f);

        a.step (1000.0 + dt, peakTarget, rmsTarget);
        b.step (1000.0 + equivalentDt, peakTarget, rmsTarget);

        EXPECT_FLOAT_EQ (a.displayPeakDb, b.displayPeakDb) << dt << " ms";
        EXPECT_FLOAT_EQ (a.displayRmsDb, b.displayRmsDb) << dt << " ms";
    }

    TEST (MeterBallistics, LateTicksCountAsTwoHundredAndCloseTicksAsOneMillisecond)
    {
        expectSameMove (2000.0, 200.0, -80.0f, -80.0f);
        expectSameMove (0.2, 1.0, -80.0f, -80.0f);
        // A clock that runs backwards counts as the 1 ms minimum, just as 0.2 ms does.
        expectSameMove (-50.0, 1.0, -80.0f, -80.0f);
    }

    TEST (MeterBallistics, PeakRisesFastAndFallsSlowly)
    {
        MeterBallistics b;
        b.displayPeakDb = -40.0f;
        b.lastTickMs = 1000.0;

        b.step (1033.0, -10.0f, -120.0f);
        EXPECT_GT (b.displayPeakDb, -10.1f) << "3 ms rise";

        b.step (1633.0, -70.0f, -120.0f);
        // The elapsed 600 ms is capped at 200 ms. The fall from -10 toward -70 therefore covers 60
        // * (1 - exp(-1/3)) dB.
        EXPECT_NEAR (b.displayPeakDb, -10.0f - 60.0f * (1.0f - std::exp (-200.0f / 600.0f)), 0.05f) << "600 ms fall, 200 ms cap";
    }

    TEST (MeterBallistics, NonFiniteLevelsDriveTheDisplayToTheFloor)
    {
        MeterBallistics b;
        b.displayPeakDb = b.displayRmsDb = -10.0f;
        b.lastTickMs = 1.0;

        // 200 steps of 200 ms each: NaN peak and -inf RMS act as -120 dB targets and pull both
        // displays down to the floor.
        for (int i = 1; i <= 200; ++i)
            b.step (1.0 + 200.0 * i, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity());

        EXPECT_NEAR (b.displayPeakDb, -120.0f, 0.01f);
        EXPECT_NEAR (b.displayRmsDb, -120.0f, 0.01f);
    }
}
}
