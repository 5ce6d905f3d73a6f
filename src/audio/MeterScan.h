#pragma once

#include "audio/CrackleDetector.h"

namespace Norvane
{

/** What one pass over a channel's block measured. */
struct BlockLevels
{
    float peak = 0.0f;        // largest |sample|
    float sumSquares = 0.0f;  // sum of sample^2, accumulated in sample order
    int crackles = 0;         // crackles the detector completed in this block
};

/** The metering pass over float arrays, free of devices and threads, so the
    engine, the tests and the benchmark all run exactly this.

    Samples that are not finite count as 0 everywhere. With crackle settings
    the channel's detector runs over the same samples; without, it is left
    untouched. Real-time safe: no allocation, no locks.
*/
namespace MeterScan
{
    /** One channel. */
    BlockLevels scanChannel (const float* samples, int numSamples,
                             CrackleDetectorState& crackle, const CrackleSettings* settings) noexcept;

    /** Four channels at once, each with exactly scanChannel's arithmetic. The
        detector's running mean is a serial chain per channel; chains side by
        side hide each other's latency. */
    void scanFourChannels (const float* const* samples, int numSamples,
                           CrackleDetectorState* const* crackle, const CrackleSettings* settings,
                           BlockLevels* results) noexcept;

    /** 20 log10 of a linear level, -120 for 1e-6 and below; no upper limit. */
    float toMeterDb (float linear) noexcept;

    inline float finiteOrZero (float sample) noexcept { return std::isfinite (sample) ? sample : 0.0f; }
}

} // namespace Norvane
