/*
 * Compares each channel's clip and crackle counters with those seen on the previous step and
 * raises an event when either has changed. It also tracks when each channel last rose above -45
 * dB, raises a dropout when a channel with recent signal falls below -85 dB, and raises a recover
 * once that channel climbs above -60 dB.
 */
#include "audio/AudioQcDetector.h"

#include "look/ThemePalette.h"

namespace Norvane
{
namespace
{
    constexpr float signalAboveDb = -45.0f;
    constexpr float dropoutBelowDb = -85.0f;
    constexpr float recoverAboveDb = -60.0f;
    constexpr juce::int64 dropoutWindowMs = 3000;
}

std::vector<AudioQcDetector::Raised> AudioQcDetector::step (juce::int64 nowMs, const std::array<Reading, numChannels>& readings)
{
    std::vector<Raised> raised;

    // Without this snapshot every counter would differ from the zeros the detector starts with and
    // raise a burst of events at once; clearing lastSignalMs means no channel can drop out until
    // it has had signal again.
    if (! armed)
    {
        for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
        {
            lastClipCount[ch] = readings[ch].clipCount;
            lastCrackleCount[ch] = readings[ch].crackleCount;
        }

        lastSignalMs.fill (0);
        inDropout.fill (false);
        armed = true;
        return raised;
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto index = (size_t) ch;
        const auto& reading = readings[index];
        const auto level = reading.peakDb;

        if (level > signalAboveDb)
            lastSignalMs[index] = nowMs;

        if (reading.clipCount != lastClipCount[index])
        {
            raised.push_back ({ ch, QcEventType::clip, PaletteRole::red, true });
            lastClipCount[index] = reading.clipCount;
        }

        if (reading.crackleCount != lastCrackleCount[index])
        {
            raised.push_back ({ ch, QcEventType::crackle, PaletteRole::amber, true });
            lastCrackleCount[index] = reading.crackleCount;
        }

        // A channel in dropout raises nothing more until it passes -60 dB, so a level hovering
        // near -85 dB cannot toggle. Entry needs signal within the last 3000 ms: signal at 10000
        // ms and -90 dB at 12500 ms enters, but -90 dB at 13000 ms no longer can.
        if (inDropout[index])
        {
            if (level > recoverAboveDb)
            {
                inDropout[index] = false;
                raised.push_back ({ ch, QcEventType::recover, -1, false });
            }
        }
        else if (lastSignalMs[index] != 0 && nowMs - lastSignalMs[index] < dropoutWindowMs && level < dropoutBelowDb)
        {
            inDropout[index] = true;
            raised.push_back ({ ch, QcEventType::dropout, PaletteRole::amber, true });
        }
    }

    return raised;
}

} // namespace Norvane
