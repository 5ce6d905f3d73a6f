#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace Norvane
{

/** One input channel's meter record.

    Every field is an atomic: the input audio thread writes them once per
    block (the demo generator on the message thread while demo mode runs), and
    the desk, the channel cells and the phone snapshot read them whenever they
    like. A reader may see fields of two different blocks; nothing here needs
    a consistent snapshot.
*/
struct ChannelMeterState
{
    static constexpr float floorDb = -120.0f;
    static constexpr float clipDb = -1.0f;
    static constexpr float signalDb = -60.0f;
    static constexpr juce::uint32 holdMs = 1500;

    std::atomic<float> peakDb { floorDb };
    std::atomic<float> rmsDb { floorDb };
    std::atomic<float> holdDb { floorDb };

    /** When holdDb was last set, on the hold counter (see holdClockNowMs). */
    std::atomic<juce::int64> holdTimeMs { 0 };

    std::atomic<bool> clipping { false };
    std::atomic<bool> signal { false };

    /** False-to-true changes of clipping since construction; never reset, wraps. */
    std::atomic<juce::uint32> clipCount { 0 };

    /** Crackle detections since construction; never reset, wraps. */
    std::atomic<juce::uint32> crackleCount { 0 };

    /** Stores one metering pass: both levels, the signal and clipping flags,
        one more clip when clipping starts (prevClipping carries the previous
        pass's flag), and the peak hold. Audio thread or demo generator. */
    void publish (float newPeakDb, float newRmsDb, bool isClipping, std::atomic<bool>& prevClipping,
                  juce::uint32 nowMs, bool holdPermanent) noexcept;

    /** Levels of a channel the device does not deliver; holds and counters stay. */
    void silence() noexcept;

    void resetHold() noexcept;

    /** The counter holds are stamped with: milliseconds since boot, truncated
        to 32 bits, so it wraps every 49.7 days. Any thread. */
    static juce::uint32 holdClockNowMs() noexcept;

    /** True when a hold stamped at stampMs is older than holdMs at nowMs. The
        age is taken modulo 2^32, so the counter's wrap does not freeze holds. */
    static bool holdHasExpired (juce::uint32 nowMs, juce::int64 stampMs) noexcept;
};

} // namespace Norvane
