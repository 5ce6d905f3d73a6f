/*
 * Mixes the alert tone into outputs, block by block. The remaining sample count lives in a shared
 * atomic that a trigger overwrites. render works out how far the tone has come from that count and
 * the full length, shapes each sample with fade-in and fade-out ramps, and stores the new count
 * back only if nobody replaced it in the meantime.
 */
#include "audio/AlertBeep.h"

#include <juce_core/juce_core.h>

namespace Norvane
{

void AlertBeep::render (float* const* outputs, int numOutputs, int numSamples,
                        std::atomic<int>& samplesRemaining, double sampleRate) noexcept
{
    const int requested = samplesRemaining.load();

    if (requested < 1 || sampleRate <= 0.0)
        return;

    const int total = lengthFor (sampleRate);
    const double step = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    const int fade = juce::jmax (1, (int) (sampleRate * fadeSeconds));

    float* out0 = numOutputs > 0 && outputs != nullptr ? outputs[0] : nullptr;
    float* out1 = numOutputs > 1 && outputs != nullptr ? outputs[1] : nullptr;

    int remaining = requested;
    // Position in the tone, taken from the count. At 48 kHz the total is 7200 and the fade is 480;
    // a fresh request has elapsed 0, so it starts silent, and after one 512-sample block,
    // remaining is 6688.
    int elapsed = total - remaining;

    for (int i = 0; i < numSamples && remaining >= 1; ++i)
    {
        // Ramps up over the first fade samples and down over the last fade samples, and holds at 1
        // in between.
        const float envelope = elapsed < fade    ? (float) elapsed / (float) fade
                             : remaining < fade  ? (float) remaining / (float) fade
                                                 : 1.0f;

        const float s = (float) std::sin (phase) * (envelope * amplitude);

        phase += step;

        if (phase > juce::MathConstants<double>::twoPi)
            phase -= juce::MathConstants<double>::twoPi;

        if (out0 != nullptr)
            out0[i] += s;

        if (out1 != nullptr)
            out1[i] += s;

        --remaining;
        ++elapsed;
    }

    // Only our own count is replaced: a fresh request stored meanwhile stays.
    auto expected = requested;
    // If a trigger stored a new length during this block, the exchange fails and that new request
    // is played from its start next block.
    samplesRemaining.compare_exchange_strong (expected, remaining);
}

} // namespace Norvane
