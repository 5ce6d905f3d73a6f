#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

#include "audio/QcEvent.h"

namespace Norvane
{

/** Turns the engine's per-channel clip and crackle counters and peak levels
    into CLIP, CRACKLE, DROPOUT and RECOVER events. Stepped once per desk tick
    with the time and one reading per channel; message thread only.

    Counters are compared for inequality only: several clips between two ticks
    make one event, and a counter's wrap-around makes nothing extra.
*/
class AudioQcDetector final
{
public:
    static constexpr int numChannels = 64;

    /** One channel's meter values as the detector reads them. */
    struct Reading
    {
        float peakDb = -120.0f;
        juce::uint32 clipCount = 0;
        juce::uint32 crackleCount = 0;
    };

    /** An event the step raised, before the desk's switches decide what it does. */
    struct Raised
    {
        int channel;
        int type;
        int flashPaletteIndex;   // -1: no flash
        bool asksForBeep;
    };

    /** Forgets everything; the next armed step only takes a snapshot. */
    void disarm() noexcept { armed = false; }

    bool isArmed() const noexcept { return armed; }

    /** One tick while a device runs or demo mode is on. The first tick after
        disarming takes the counters' snapshot and raises nothing. */
    std::vector<Raised> step (juce::int64 nowMs, const std::array<Reading, numChannels>& readings);

private:
    bool armed = false;
    std::array<juce::uint32, numChannels> lastClipCount {};
    std::array<juce::uint32, numChannels> lastCrackleCount {};
    std::array<juce::int64, numChannels> lastSignalMs {};
    std::array<bool, numChannels> inDropout {};
};

} // namespace Norvane
