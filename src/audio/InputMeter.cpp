/*
 * Meters each input block. Channels that carry data go through MeterScan, four at a time where
 * possible, and the rest one by one. Each result is published into the channel's shared meter
 * record, together with a per-channel peak memory that decays from block to block. Peak memory and
 * crackle detector state persist across blocks, and crackle detection runs only when the
 * sensitivity yields settings. Channels past those metered are silenced on every block.
 */
#include "audio/InputMeter.h"

#include "audio/MeterScan.h"

namespace Norvane
{

InputMeter::InputMeter (MeterArray& meterRecords, ClipFlags& previousClipping) noexcept
    : meters (meterRecords), prevClipping (previousClipping)
{
}

void InputMeter::resetPeakMemory() noexcept
{
    peakMemory.fill (0.0f);
}

void InputMeter::process (const float* const* inputs, int numInputs, int numSamples, const BlockSettings& settings) noexcept
{
    // A negative count is treated as an empty block, so the scans see no samples and the RMS
    // divides by 1.
    numSamples = juce::jmax (0, numSamples);
    // A null input array meters nothing, and more inputs than numAudioChannels are cut to that
    // count, which keeps pending in bounds.
    const int numMetered = inputs != nullptr ? juce::jlimit (0, numAudioChannels, numInputs) : 0;

    const auto crackleSettings = CrackleSettings::forSensitivity (settings.crackleSensitivity);
    // A null settings pointer tells the scans to skip crackle detection and leave the detectors
    // untouched.
    const auto* crackleOrNull = crackleSettings ? &*crackleSettings : nullptr;

    // Channels go through the scan four at a time and the rest singly; a null
    // channel drops out rather than breaking a group.
    int pending[numAudioChannels];
    int numPending = 0;

    for (int channel = 0; channel < numMetered; ++channel)
    {
        // A null channel is left out of the scan and keeps its meter record, but its carried peak
        // is dropped.
        if (inputs[channel] == nullptr)
            peakMemory[(size_t) channel] = 0.0f;
        else
            pending[numPending++] = channel;
    }

    int next = 0;

    for (; numPending - next >= 4; next += 4)
    {
        const float* samples[4];
        CrackleDetectorState* detectors[4];
        BlockLevels levels[4];

        for (int i = 0; i < 4; ++i)
        {
            samples[i] = inputs[pending[next + i]];
            detectors[i] = &crackle[(size_t) pending[next + i]];
        }

        MeterScan::scanFourChannels (samples, numSamples, detectors, crackleOrNull, levels);

        for (int i = 0; i < 4; ++i)
            publish (pending[next + i], levels[i], numSamples, settings);
    }

    for (; next < numPending; ++next)
    {
        const int channel = pending[next];
        publish (channel, MeterScan::scanChannel (inputs[channel], numSamples, crackle[(size_t) channel], crackleOrNull),
                 numSamples, settings);
    }

    // Channels the device does not provide are published as silent on every block.
    for (int channel = numMetered; channel < numAudioChannels; ++channel)
        meters[(size_t) channel].silence();
}

void InputMeter::publish (int channel, const BlockLevels& levels, int numSamples, const BlockSettings& settings) noexcept
{
    auto& memory = peakMemory[(size_t) channel];
    // The carried peak decays geometrically. For example, a 0.5 peak followed by silent blocks
    // reads 0.4995 after one block and about 0.184 after 1000 blocks, since 0.999^1000 is about
    // 0.368.
    memory = juce::jmax (levels.peak, memory * peakDecayPerBlock);

    const float peakDb = MeterScan::toMeterDb (memory);
    // This is the RMS of this block only. On an empty block the divisor is 1, the level is 0, and
    // toMeterDb returns the floor.
    const float rmsDb = MeterScan::toMeterDb (std::sqrt (levels.sumSquares / (float) juce::jmax (numSamples, 1)));

    auto& meter = meters[(size_t) channel];
    // Clipping is judged on the remembered peak in dB, not on this block's raw peak alone.
    meter.publish (peakDb, rmsDb, peakDb >= ChannelMeterState::clipDb, prevClipping[(size_t) channel],
                   settings.nowMs, settings.holdPermanent);

    // Crackles accumulate into the record's running count rather than replacing it.
    if (levels.crackles > 0)
        meter.crackleCount += (juce::uint32) levels.crackles;
}

} // namespace Norvane
