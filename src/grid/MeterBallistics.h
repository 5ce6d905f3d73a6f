#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** A cell's displayed peak and RMS levels: fast-rising, slow-falling smoothing
    of the engine's meter values, one step per timer tick. Message thread. */
struct MeterBallistics
{
    static constexpr float floorDb = -120.0f;
    static constexpr double firstTickMs = 1000.0 / 30.0;
    static constexpr double minStepMs = 1.0;
    static constexpr double maxStepMs = 200.0;
    static constexpr double peakRiseMs = 3.0;
    static constexpr double peakFallMs = 600.0;
    static constexpr double rmsMs = 300.0;

    float displayPeakDb = floorDb;
    float displayRmsDb = floorDb;

    /** The high-resolution millisecond time of the last step; 0 before the first. */
    double lastTickMs = 0.0;

    /** Moves both levels towards the engine's values (non-finite ones count as
        the floor) for the time since the last step, limited to 1..200 ms so a
        late tick does not jump and two close ticks do not stall. */
    void step (double nowMs, float peakDb, float rmsDb) noexcept;

    /** One level's move: the difference in float, the factor in double. */
    static float approach (float display, float target, double dtMs, double tauMs) noexcept;
};

} // namespace Norvane
