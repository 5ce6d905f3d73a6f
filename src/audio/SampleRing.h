#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Norvane
{

/** A single-producer, single-consumer ring of mono float samples: at most
    size - 1 queued, written and read in up to two regions.

    The producer alone moves the write index and the consumer alone the read
    index; no call takes a lock or allocates. There is no reset: whoever wants
    the ring empty acts as its consumer and drains it, so a running producer
    never sees its index move under it.
*/
class SampleRing final
{
public:
    explicit SampleRing (int numSlots);

    int getSize() const noexcept { return fifo.getTotalSize(); }
    int getNumQueued() const noexcept { return fifo.getNumReady(); }
    int getFreeSpace() const noexcept { return fifo.getFreeSpace(); }

    //==============================================================================
    // Producer side.

    /** Queues up to numSamples samples (as many as fit); non-finite samples are
        queued as 0, a null source as silence. Returns the number queued. */
    int write (const float* source, int numSamples) noexcept;

    /** Queues up to numSamples samples made by fill (float* destination, int
        count, int offset), called once per region with the offset of that
        region's first sample among those written. Returns the number queued. */
    template <typename Fill>
    int writeWith (int numSamples, Fill&& fill) noexcept
    {
        const auto scope = fifo.write (juce::jmin (juce::jmax (0, numSamples), fifo.getFreeSpace()));
        auto* data = storage.getWritePointer (0);

        if (scope.blockSize1 > 0)
            fill (data + scope.startIndex1, scope.blockSize1, 0);

        if (scope.blockSize2 > 0)
            fill (data + scope.startIndex2, scope.blockSize2, scope.blockSize1);

        return scope.blockSize1 + scope.blockSize2;
    }

    //==============================================================================
    // Consumer side.

    /** Copies up to numSamples queued samples to destination in ring order and
        returns the count; 0 for a null destination or numSamples < 1. */
    int read (float* destination, int numSamples) noexcept;

    /** Drops up to numSamples queued samples; returns how many went. */
    int discard (int numSamples) noexcept;

    /** Drops every sample queued at this moment. */
    void drain() noexcept { discard (getNumQueued()); }

private:
    juce::AbstractFifo fifo;
    juce::AudioBuffer<float> storage;

    JUCE_DECLARE_NON_COPYABLE (SampleRing)
};

} // namespace Norvane
