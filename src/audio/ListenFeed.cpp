/*
 * Renders the heard channel through a one-pole gain ramp into the space the listen ring offers.
 * Each rendered sample is mirrored to the optional outputs at the same block offset.
 */
#include "audio/ListenFeed.h"

#include "audio/MeterScan.h"

namespace Norvane
{

void ListenFeed::render (const float* source, float* out0, float* out1, int numSamples, float gainTarget,
                         SampleRing& ring) noexcept
{
    ring.writeWith (numSamples, [&] (float* destination, int count, int offset)
    {
        for (int i = 0; i < count; ++i)
        {
            // With rampPerSample at 0.001, the gain covers about 63% of a step in 1000 samples.
            gain += (gainTarget - gain) * rampPerSample;
            const float y = source != nullptr ? MeterScan::finiteOrZero (source[offset + i]) * gain : 0.0f;
            destination[i] = y;

            if (out0 != nullptr)
                out0[offset + i] = y;

            if (out1 != nullptr)
                out1[offset + i] = y;
        }
    });
}

} // namespace Norvane
