/*
 * Writes one metering pass into a channel's atomic record and counts each rising edge of clipping.
 * It keeps a peak hold that any higher peak replaces; unless holds are permanent, the current peak
 * also replaces it once 1500 ms have passed on a 32-bit millisecond counter.
 */
#include "audio/ChannelMeterState.h"

#include "platform/Clock.h"

namespace Norvane
{

void ChannelMeterState::publish (float newPeakDb, float newRmsDb, bool isClipping, std::atomic<bool>& prevClipping,
                                 juce::uint32 nowMs, bool holdPermanent) noexcept
{
    peakDb = newPeakDb;
    rmsDb = newRmsDb;
    signal = newPeakDb > signalDb;
    clipping = isClipping;

    // The demo generator and the audio thread may both run; the exchange keeps
    // one burst from being counted by both.
    if (const bool wasClipping = prevClipping.exchange (isClipping); isClipping && ! wasClipping)
        ++clipCount;

    const bool expired = ! holdPermanent && holdHasExpired (nowMs, holdTimeMs.load());

    if (newPeakDb > holdDb.load() || expired)
    {
        holdDb = newPeakDb;
        holdTimeMs = (juce::int64) nowMs;
    }
}

void ChannelMeterState::silence() noexcept
{
    peakDb = floorDb;
    rmsDb = floorDb;
    signal = false;
    clipping = false;
}

void ChannelMeterState::resetHold() noexcept
{
    holdDb = floorDb;
    holdTimeMs = 0;
}

juce::uint32 ChannelMeterState::holdClockNowMs() noexcept
{
    return (juce::uint32) Clock::get().monotonicMs();
}

bool ChannelMeterState::holdHasExpired (juce::uint32 nowMs, juce::int64 stampMs) noexcept
{
    // Unsigned subtraction gives the age across the wrap: a stamp of 4294967000 and now 500 gives
    // 796 ms, so the hold has not expired.
    return (juce::uint32) (nowMs - (juce::uint32) stampMs) > holdMs;
}

} // namespace Norvane
