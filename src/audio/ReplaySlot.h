#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace Norvane
{

/** How a request to record a channel came out. */
enum class ReplayStartResult
{
    recording,       // the channel records (it may have done so already)
    allSlotsBusy,    // eight other channels record
    outOfMemory,     // the slot's history could not be allocated; the slot stays free
    invalidChannel   // not a channel 0..63
};

/** One instant-replay recorder: a rolling five minutes at 48 kHz of one input
    channel, as 16-bit samples.

    The message thread starts, stops and copies; one writer at a time (the
    input audio thread, or the demo generator while no device runs) appends.
    The write position and the sample count travel in one atomic word with a
    generation that every start and stop moves on, so a writer still busy with
    a stopped recording can never commit into the next one. Ring samples are
    accessed through relaxed atomic refs on both sides.
*/
class ReplaySlot final
{
public:
    static constexpr int capacity = 14'400'000;
    static constexpr float readScale = 3.051851e-5f;

    using RingAllocator = std::function<std::unique_ptr<juce::int16[]> (size_t numSamples)>;

    ReplaySlot() = default;

    /** Input channel recorded, 0..63; -1 while free. */
    std::atomic<int> channel { -1 };

    /** Recording. */
    std::atomic<bool> active { false };

    /** Phase of this slot's demo tone in cycles, 0..1; demo generator only. */
    double demoPhase = 0.0;

    bool isRecording (int ch) const noexcept { return active.load() && channel.load() == ch; }
    bool isFree() const noexcept { return ! active.load() && channel.load() < 0; }

    int getWritePos() const noexcept;
    int getCount() const noexcept;

    //==============================================================================
    // Message thread.

    /** Clears the history (allocating it the first time) and starts recording
        ch. Call on a free slot only. */
    ReplayStartResult start (int ch, const RingAllocator& allocate);

    void stop() noexcept;

    /** Copies the history, oldest first, into dst (one channel) and returns the
        number of samples; 0 with dst untouched when there is none. */
    int copyTo (juce::AudioBuffer<float>& dst) const;

    //==============================================================================
    // Writer.

    /** Appends a block of channel ch's samples. Above 80 kHz (decimate) each
        pair of samples is stored as its mean. Stops at once when the slot no
        longer records ch. Non-finite samples are stored as 0. */
    void write (const float* samples, int numSamples, int ch, bool decimate) noexcept;

    /** The stored form of a sample: x 32767, clamped to +/-32767, truncated. */
    static juce::int16 toStored (float sample) noexcept;

private:
    static constexpr int generationShift = 48;
    static constexpr juce::uint64 fieldMask = (1u << 24) - 1;

    static juce::uint64 pack (juce::uint64 generation, int count, int writePos) noexcept
    {
        return (generation << generationShift) | ((juce::uint64) count << 24) | (juce::uint64) writePos;
    }

    static juce::uint64 generationOf (juce::uint64 word) noexcept { return word >> generationShift; }

    /** generation (16 bits) | count (24 bits) | write position (24 bits). */
    std::atomic<juce::uint64> progress { 0 };
    std::unique_ptr<juce::int16[]> ring;

    // The writer's own: the pair being averaged, and the recording it belongs to.
    float prevSample = 0.0f;
    bool phase = false;
    juce::uint64 writerGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE (ReplaySlot)
};

} // namespace Norvane
