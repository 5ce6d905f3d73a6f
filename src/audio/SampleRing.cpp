/*
 * Implements the ring's copy paths over a juce::AbstractFifo, which hands out index regions, and a
 * one-channel AudioBuffer, which holds the samples. write cleans each sample through writeWith's
 * fill callback. read copies out the one or two regions the fifo grants. discard only advances the
 * read index and never touches storage.
 */
#include "audio/SampleRing.h"

#include "audio/MeterScan.h"

namespace Norvane
{

SampleRing::SampleRing (int numSlots)
    : fifo (numSlots), storage (1, numSlots)
{
    // Zeroed so every slot holds a defined value before anything is written.
    storage.clear();
}

int SampleRing::write (const float* source, int numSamples) noexcept
{
    return writeWith (numSamples, [source] (float* destination, int count, int offset)
    {
        // A null source still advances the write index, so the requested count is queued as
        // silence.
        if (source == nullptr)
        {
            juce::FloatVectorOperations::clear (destination, count);
            return;
        }

        // offset places each region within source, so the second region continues where the first
        // stopped.
        for (int i = 0; i < count; ++i)
            destination[i] = MeterScan::finiteOrZero (source[offset + i]);
    });
}

int SampleRing::read (float* destination, int numSamples) noexcept
{
    if (destination == nullptr || numSamples < 1)
        return 0;

    // Clamped to what is queued, so the return can be less than numSamples.
    const auto scope = fifo.read (juce::jmin (numSamples, fifo.getNumReady()));
    const auto* data = storage.getReadPointer (0);

    if (scope.blockSize1 > 0)
        juce::FloatVectorOperations::copy (destination, data + scope.startIndex1, scope.blockSize1);

    if (scope.blockSize2 > 0)
        juce::FloatVectorOperations::copy (destination + scope.blockSize1, data + scope.startIndex2, scope.blockSize2);

    return scope.blockSize1 + scope.blockSize2;
}

int SampleRing::discard (int numSamples) noexcept
{
    // Negative requests become 0. For example, discard (10) with 4 queued drops 4 and returns 4.
    const int count = juce::jmin (juce::jmax (0, numSamples), fifo.getNumReady());

    if (count > 0)
        fifo.finishedRead (count);

    return count;
}

} // namespace Norvane
