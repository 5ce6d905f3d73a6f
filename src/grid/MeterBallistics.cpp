/*
 * Smooths the displayed peak and RMS dB towards the engine's values with one one-pole step per
 * tick. The peak rises with a 3 ms time constant and falls with a 600 ms one.
 */
#include "grid/MeterBallistics.h"

#include <cmath>

namespace Norvane
{
namespace
{
    float finiteOrFloor (float db) noexcept { return std::isfinite (db) ? db : MeterBallistics::floorDb; }
}

float MeterBallistics::approach (float display, float target, double dtMs, double tauMs) noexcept
{
    // factor = 1 - e^(-dt/tau): a 33.3 ms step at tau 300 closes about 0.105 of the gap.
    const auto factor = 1.0 - std::exp (-dtMs / tauMs);
    return display + (float) (factor * (double) (target - display));
}

void MeterBallistics::step (double nowMs, float peakDb, float rmsDb) noexcept
{
    const auto dt = lastTickMs <= 0.0 ? firstTickMs : nowMs - lastTickMs;
    lastTickMs = nowMs;

    const auto dtc = juce::jlimit (minStepMs, maxStepMs, dt);

    const auto peakTarget = finiteOrFloor (peakDb);
    displayPeakDb = approach (displayPeakDb, peakTarget, dtc, peakTarget > displayPeakDb ? peakRiseMs : peakFallMs);
    displayRmsDb = approach (displayRmsDb, finiteOrFloor (rmsDb), dtc, rmsMs);
}

} // namespace Norvane
