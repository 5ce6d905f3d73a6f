#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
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

/** One instant-replay recorder: a rolling history of one input channel, as
    16-bit samples (five minutes at 48 kHz), with the rate it was recorded at.

    The message thread starts, stops and copies; one writer at a time (the
    input audio thread, or the demo generator while no device runs) appends.
    The write position, the sample count and the recorded rate travel in one
    atomic word with a generation that every start and stop moves on, so a
    writer still busy with a stopped recording can never commit into the next
    one. A block that arrives at another rate than the history's starts the
    history afresh, and moves the generation on too: one history never holds
    samples of two rates, and a copy always knows the rate of the samples it
    took. Ring samples are accessed through relaxed atomic refs on both sides.
*/
class ReplaySlot final
{
public:
    static constexpr int capacity = 14'400'000;
    static constexpr float readScale = 3.051851e-5f;

    /** The rate assumed for input whose device reports no usable rate. */
    static constexpr int fallbackRate = 48000;

    /** Input above this rate is stored as pair means. */
    static constexpr double decimateAboveHz = 80000.0;

    /** The highest rate a history carries; faster input is stored as if it
        came at this rate. */
    static constexpr int maxStoredRate = (1 << 23) - 1;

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

    /** The rate of the stored samples; 0 before the first sample. */
    int getSampleRate() const noexcept;

    /** Whether input at this device rate is stored as pair means. */
    static bool decimates (double inputRate) noexcept;

    /** The rate of the history that input at this device rate makes: the
        device's rate, halved above 80 kHz, rounded to whole hertz (a rate that
        is no rate reads as the fallback). */
    static int storedRateFor (double inputRate) noexcept;

    //==============================================================================
    // Message thread.

    /** Clears the history (allocating it the first time) and starts recording
        ch. Call on a free slot only. */
    ReplayStartResult start (int ch, const RingAllocator& allocate);

    void stop() noexcept;

    /** Copies the history, oldest first, into dst (one channel) and returns the
        number of samples; 0 with dst untouched when there is none. sampleRate,
        when given, gets the rate of the copied samples (0 with none). */
    int copyTo (juce::AudioBuffer<float>& dst, int* sampleRate = nullptr) const;

    //==============================================================================
    // Writer.

    /** Appends a block of channel ch's samples, which arrive at inputRate.
        Above 80 kHz each pair of samples is stored as its mean. A rate whose
        history differs from the one held clears the history first. Stops at
        once when the slot no longer records ch. Non-finite samples are stored
        as 0. Real-time safe. */
    void write (const float* samples, int numSamples, int ch, double inputRate) noexcept;

    /** The stored form of a sample: x 32767, clamped to +/-32767, truncated. */
    static juce::int16 toStored (float sample) noexcept;

private:
    // The fill is one number: below capacity it is both the count and the
    // write position; from capacity on the ring is full and the write
    // position is fill - capacity. It runs up to 2 x capacity - 1 and then
    // comes back to capacity.
    static constexpr int fillBits = 25;
    static constexpr int rateBits = 23;
    static constexpr int rateShift = fillBits;
    static constexpr int generationShift = fillBits + rateBits;
    static constexpr juce::uint64 fillMask = (juce::uint64 (1) << fillBits) - 1;
    static constexpr juce::uint64 rateMask = (juce::uint64 (1) << rateBits) - 1;
    static constexpr juce::uint64 generationMask = (juce::uint64 (1) << (64 - generationShift)) - 1;
    static_assert (2 * (juce::uint64) capacity - 1 <= fillMask);
    static_assert ((juce::uint64) maxStoredRate == rateMask);

    static juce::uint64 pack (juce::uint64 generation, int rate, int fill) noexcept
    {
        return (generation << generationShift) | ((juce::uint64) rate << rateShift) | (juce::uint64) fill;
    }

    static juce::uint64 generationOf (juce::uint64 word) noexcept { return word >> generationShift; }
    static int rateOf (juce::uint64 word) noexcept { return (int) ((word >> rateShift) & rateMask); }
    static int fillOf (juce::uint64 word) noexcept { return (int) (word & fillMask); }
    static int countOf (int fill) noexcept { return std::min (fill, capacity); }
    static int writePosOf (int fill) noexcept { return fill < capacity ? fill : fill - capacity; }

    int copyOnce (juce::AudioBuffer<float>& dst, juce::uint64 word) const;

    /** generation (16 bits) | rate in Hz (23 bits, 0 before the first
        sample) | fill (25 bits). */
    std::atomic<juce::uint64> progress { 0 };
    std::unique_ptr<juce::int16[]> ring;

    // The writer's own: the pair being averaged, and the recording it belongs to.
    float prevSample = 0.0f;
    bool phase = false;
    juce::uint64 writerGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE (ReplaySlot)
};

} // namespace Norvane
