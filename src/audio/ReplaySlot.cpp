#include "audio/ReplaySlot.h"

#include "audio/MeterScan.h"

namespace Norvane
{

int ReplaySlot::getWritePos() const noexcept
{
    return (int) (progress.load() & fieldMask);
}

int ReplaySlot::getCount() const noexcept
{
    return (int) ((progress.load() >> 24) & fieldMask);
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

    progress = pack (generationOf (progress.load()) + 1, 0, 0);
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

int ReplaySlot::copyTo (juce::AudioBuffer<float>& dst) const
{
    const auto word = progress.load();
    const int count = juce::jmin ((int) ((word >> 24) & fieldMask), capacity);
    const int writePos = (int) (word & fieldMask);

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

void ReplaySlot::write (const float* samples, int numSamples, int ch, bool decimate) noexcept
{
    auto expected = progress.load();
    const auto generation = generationOf (expected);

    if (generation != writerGeneration)
    {
        writerGeneration = generation;
        prevSample = 0.0f;
        phase = false;
    }

    // Working copies: the per-sample atomic checks would otherwise make the
    // compiler reload every member on every sample.
    auto* data = ring.get();
    int writePos = (int) (expected & fieldMask);
    int count = (int) ((expected >> 24) & fieldMask);
    float pending = prevSample;
    bool secondOfPair = phase;

    const auto store = [&] (float value)
    {
        std::atomic_ref<juce::int16> (data[(size_t) writePos]).store (toStored (value), std::memory_order_relaxed);

        if (++writePos == capacity)
            writePos = 0;

        if (count < capacity)
            ++count;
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
    // meanwhile; its successor's position is then left alone.
    progress.compare_exchange_strong (expected, pack (generation, count, writePos));
}

} // namespace Norvane
