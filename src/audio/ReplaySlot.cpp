#include "audio/ReplaySlot.h"

#include "audio/MeterScan.h"

#include <cmath>

namespace Norvane
{

int ReplaySlot::getWritePos() const noexcept
{
    return writePosOf (fillOf (progress.load()));
}

int ReplaySlot::getCount() const noexcept
{
    return countOf (fillOf (progress.load()));
}

int ReplaySlot::getSampleRate() const noexcept
{
    return rateOf (progress.load());
}

bool ReplaySlot::decimates (double inputRate) noexcept
{
    return std::isfinite (inputRate) && inputRate > decimateAboveHz;
}

int ReplaySlot::storedRateFor (double inputRate) noexcept
{
    if (! std::isfinite (inputRate) || inputRate < 1.0)
        return fallbackRate;

    const double stored = decimates (inputRate) ? inputRate * 0.5 : inputRate;
    return (int) std::lround (std::min (stored, (double) maxStoredRate));
}

juce::int16 ReplaySlot::toStored (float sample) noexcept
{
    return (juce::int16) juce::jlimit (-32767.0f, 32767.0f, sample * 32767.0f);
}

ReplayStartResult ReplaySlot::start (int ch, const RingAllocator& allocate)
{
    jassert (isFree());

    if (ring == nullptr)
    {
        ring = allocate ((size_t) capacity);

        if (ring == nullptr)
            return ReplayStartResult::outOfMemory;
    }

    // A writer may still be finishing a block of the previous recording; it
    // sees the slot is no longer its own before each sample, and every access
    // to the samples is atomic, so the clearing is well defined.
    for (int i = 0; i < capacity; ++i)
        std::atomic_ref<juce::int16> (ring[(size_t) i]).store (0, std::memory_order_relaxed);

    progress = pack ((generationOf (progress.load()) + 1) & generationMask, 0, 0);
    channel = ch;
    active = true;
    return ReplayStartResult::recording;
}

void ReplaySlot::stop() noexcept
{
    active = false;
    channel = -1;
    progress.fetch_add (juce::uint64 (1) << generationShift);
}

int ReplaySlot::copyTo (juce::AudioBuffer<float>& dst, int* sampleRate) const
{
    // A writer that starts the history afresh at a new rate overwrites it
    // from the front, perhaps while it is being copied; it moves the
    // generation on, and the copy is then taken again. Rates change only when
    // a device starts, so one more round is all it ever takes in practice.
    constexpr int maxRounds = 4;
    int count = 0, rate = 0;

    for (int round = 0; round < maxRounds; ++round)
    {
        const auto word = progress.load();
        count = copyOnce (dst, word);
        rate = rateOf (word);

        // Orders the sample reads before the second look at the generation.
        std::atomic_thread_fence (std::memory_order_acquire);

        if (count == 0 || generationOf (progress.load()) == generationOf (word))
            break;

        count = 0;
    }

    if (sampleRate != nullptr)
        *sampleRate = count > 0 ? rate : 0;

    return count;
}

int ReplaySlot::copyOnce (juce::AudioBuffer<float>& dst, juce::uint64 word) const
{
    const int fill = fillOf (word);
    const int count = countOf (fill);
    const int writePos = writePosOf (fill);

    if (count < 1 || ring == nullptr)
        return 0;

    dst.setSize (1, count, false, false, true);
    auto* out = dst.getWritePointer (0);

    int index = writePos - count;

    if (index < 0)
        index += capacity;

    for (int i = 0; i < count; ++i)
    {
        out[i] = (float) std::atomic_ref<juce::int16> (ring[(size_t) index]).load (std::memory_order_relaxed) * readScale;

        if (++index == capacity)
            index = 0;
    }

    return count;
}

void ReplaySlot::write (const float* samples, int numSamples, int ch, double inputRate) noexcept
{
    // A writer that lost the slot leaves its successor's record alone.
    if (! isRecording (ch))
        return;

    const bool decimate = decimates (inputRate);
    const int rate = storedRateFor (inputRate);

    auto expected = progress.load();

    if (rateOf (expected) != rate)
    {
        // Samples of another rate would play at the wrong speed beside these:
        // the history starts afresh, under a generation of its own that is
        // published before the first new sample goes in, so a copy taken
        // meanwhile knows it may hold samples of both.
        const auto restarted = pack ((generationOf (expected) + 1) & generationMask, rate, 0);

        if (! progress.compare_exchange_strong (expected, restarted))
            return;   // stopped meanwhile

        std::atomic_thread_fence (std::memory_order_release);
        expected = restarted;
    }

    const auto generation = generationOf (expected);
    int fill = fillOf (expected);

    if (generation != writerGeneration)
    {
        writerGeneration = generation;
        prevSample = 0.0f;
        phase = false;
    }

    // Working copies: the per-sample atomic checks would otherwise make the
    // compiler reload every member on every sample.
    auto* data = ring.get();
    float pending = prevSample;
    bool secondOfPair = phase;

    const auto store = [&] (float value)
    {
        std::atomic_ref<juce::int16> (data[(size_t) writePosOf (fill)]).store (toStored (value), std::memory_order_relaxed);

        if (++fill == 2 * capacity)
            fill = capacity;
    };

    if (decimate)
    {
        for (int i = 0; i < numSamples && isRecording (ch); ++i)
        {
            const float value = MeterScan::finiteOrZero (samples[i]);
            secondOfPair = ! secondOfPair;

            if (secondOfPair)
                pending = value;
            else
                store ((value + pending) * 0.5f);
        }
    }
    else
    {
        for (int i = 0; i < numSamples && isRecording (ch); ++i)
            store (MeterScan::finiteOrZero (samples[i]));
    }

    prevSample = pending;
    phase = secondOfPair;

    // Fails only when the recording was stopped (and perhaps restarted)
    // meanwhile; its successor's record is then left alone.
    progress.compare_exchange_strong (expected, pack (generation, rate, fill));
}

} // namespace Norvane
