#pragma once

#include "audio/ReplaySlot.h"

#include <array>

namespace Norvane
{

/** The eight instant-replay recorders and the rule that maps a channel to its
    slot: the first slot, in index order, that records it. */
class ReplayBank final
{
public:
    static constexpr int numSlots = 8;

    /** allocate makes a slot's history on its first start; by default with
        non-throwing new, so a failure reads as null. */
    explicit ReplayBank (ReplaySlot::RingAllocator allocate = defaultAllocator());

    //==============================================================================
    // Message thread.

    ReplayStartResult start (int ch);
    void stop (int ch) noexcept;
    /** ch's history into dst; sampleRate, when given, gets its rate. */
    int copy (int ch, juce::AudioBuffer<float>& dst, int* sampleRate = nullptr) const;

    //==============================================================================
    // Any thread.

    /** The slot recording ch, or null. */
    ReplaySlot* find (int ch) noexcept;
    const ReplaySlot* find (int ch) const noexcept;

    ReplaySlot& slot (int index) noexcept { return slots[(size_t) index]; }
    const ReplaySlot& slot (int index) const noexcept { return slots[(size_t) index]; }

    //==============================================================================
    // Writer.

    /** Appends one block of input, arriving at the device's inputRate, to
        every recording channel that the block carries. */
    void writeInputs (const float* const* inputs, int numInputs, int numSamples, double inputRate) noexcept;

    static ReplaySlot::RingAllocator defaultAllocator();

private:
    std::array<ReplaySlot, numSlots> slots;
    ReplaySlot::RingAllocator allocateRing;

    JUCE_DECLARE_NON_COPYABLE (ReplayBank)
};

} // namespace Norvane
