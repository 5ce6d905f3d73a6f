#pragma once

#include <atomic>

namespace Norvane
{

/** The alert tone mixed into the headphones: 880 Hz, peak 0.22, 150 ms, with
    10 ms linear fades. Requests are a sample count stored in a shared atomic;
    the listen output thread plays it down. Listen output thread only, except
    lengthFor.
*/
class AlertBeep final
{
public:
    static constexpr double frequencyHz = 880.0;
    static constexpr float amplitude = 0.22f;
    static constexpr double lengthSeconds = 0.15;
    static constexpr double fadeSeconds = 0.01;

    /** The request a trigger stores: the tone's length in samples at rate. */
    static int lengthFor (double sampleRate) noexcept { return (int) (sampleRate * lengthSeconds); }

    /** Adds the pending part of the tone to outputs 0 and 1 (each when present)
        and counts samplesRemaining down. A request stored while this block
        renders wins over the block's own count. */
    void render (float* const* outputs, int numOutputs, int numSamples,
                 std::atomic<int>& samplesRemaining, double sampleRate) noexcept;

    /** The phase runs on from tone to tone and restarts only with a new device. */
    void resetPhase() noexcept { phase = 0.0; }

private:
    double phase = 0.0;
};

} // namespace Norvane
