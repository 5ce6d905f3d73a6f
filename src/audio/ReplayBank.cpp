/*
 * Holds eight replay slots and routes channels to them. A channel belongs to the first slot that
 * reports recording it, start takes the first free slot, and the input writer feeds only the
 * owning slot. Ring memory comes from a supplied allocator, which by default uses non-throwing
 * new, so a failed allocation comes back as null.
 */
#include "audio/ReplayBank.h"

#include "audio/AudioModes.h"

#include <new>

namespace Norvane
{

ReplaySlot::RingAllocator ReplayBank::defaultAllocator()
{
    return [] (size_t numSamples)
    {
        return std::unique_ptr<juce::int16[]> (new (std::nothrow) juce::int16[numSamples]);
    };
}

ReplayBank::ReplayBank (ReplaySlot::RingAllocator allocate)
    : allocateRing (std::move (allocate))
{
}

ReplaySlot* ReplayBank::find (int ch) noexcept
{
    for (auto& s : slots)
        if (s.isRecording (ch))
            return &s;

    return nullptr;
}

const ReplaySlot* ReplayBank::find (int ch) const noexcept
{
    // Reuses the non-const search, which does not modify any slot.
    return const_cast<ReplayBank*> (this)->find (ch);
}

ReplayStartResult ReplayBank::start (int ch)
{
    if (! isAudioChannel (ch))
        return ReplayStartResult::invalidChannel;

    // A channel that is already recording is not given a second slot.
    if (find (ch) != nullptr)
        return ReplayStartResult::recording;

    for (auto& s : slots)
        if (s.isFree())
            return s.start (ch, allocateRing);

    return ReplayStartResult::allSlotsBusy;
}

void ReplayBank::stop (int ch) noexcept
{
    if (auto* s = find (ch))
        s->stop();
}

int ReplayBank::copy (int ch, juce::AudioBuffer<float>& dst, int* sampleRate) const
{
    if (const auto* s = find (ch))
        return s->copyTo (dst, sampleRate);

    return 0;
}

void ReplayBank::writeInputs (const float* const* inputs, int numInputs, int numSamples, double inputRate) noexcept
{
    if (inputs == nullptr || numSamples < 1)
        return;

    // Channels past the device's inputs, or past numAudioChannels, are not written.
    const int numRecordable = juce::jmin (numInputs, numAudioChannels);

    for (auto& s : slots)
    {
        // The channel is loaded once, so every check and the write use the same value.
        const int ch = s.channel.load();

        // The find test skips a slot that carries ch but is not the first one recording it, so
        // each channel is written at most once per block.
        if (ch < 0 || ch >= numRecordable || inputs[ch] == nullptr || find (ch) != &s)
            continue;

        s.write (inputs[ch], numSamples, ch, inputRate);
    }
}

} // namespace Norvane
