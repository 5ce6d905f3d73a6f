#pragma once

#include "audio/SampleRing.h"

namespace Norvane
{

/** The input side of headphone listening: the heard channel, faded by a
    first-order gain ramp, goes into the listen ring and onto the input
    device's first two outputs. Input audio thread only.
*/
class ListenFeed final
{
public:
    /** Each rendered sample moves the gain this share of the way to its target. */
    static constexpr float rampPerSample = 0.001f;

    /** Renders as much of the block as the ring has room for. source may be
        null (silence is queued); out0 and out1 may be null. The gain moves
        only on rendered samples. */
    void render (const float* source, float* out0, float* out1, int numSamples, float gainTarget,
                 SampleRing& ring) noexcept;

    /** Back to silence, as at every input device start. */
    void reset() noexcept { gain = 0.0f; }

    float getGain() const noexcept { return gain; }

private:
    float gain = 0.0f;
};

} // namespace Norvane
