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
    numSamples = juce::jmax (0, numSamples);
    const int numMetered = inputs != nullptr ? juce::jlimit (0, numAudioChannels, numInputs) : 0;

    const auto crackleSettings = CrackleSettings::forSensitivity (settings.crackleSensitivity);
    const auto* crackleOrNull = crackleSettings ? &*crackleSettings : nullptr;

    // Channels go through the scan four at a time; a null channel drops out of
    // the groups rather than breaking them up.
    int group[4];
    int groupSize = 0;

    const auto scanGroup = [&]
    {
        const float* samples[4];
        CrackleDetectorState* detectors[4];
        BlockLevels levels[4];

        for (int i = 0; i < 4; ++i)
        {
            samples[i] = inputs[group[i]];
            detectors[i] = &crackle[(size_t) group[i]];
        }

        MeterScan::scanFourChannels (samples, numSamples, detectors, crackleOrNull, levels);

        for (int i = 0; i < 4; ++i)
            publish (group[i], levels[i].peak, levels[i].sumSquares, levels[i].crackles, numSamples, settings);

        groupSize = 0;
    };

    for (int channel = 0; channel < numMetered; ++channel)
    {
        if (inputs[channel] == nullptr)
        {
            peakMemory[(size_t) channel] = 0.0f;
            continue;
        }

        group[groupSize++] = channel;

        if (groupSize == 4)
            scanGroup();
    }

    for (int i = 0; i < groupSize; ++i)
    {
        const int channel = group[i];
        const auto levels = MeterScan::scanChannel (inputs[channel], numSamples, crackle[(size_t) channel], crackleOrNull);
        publish (channel, levels.peak, levels.sumSquares, levels.crackles, numSamples, settings);
    }

    for (int channel = numMetered; channel < numAudioChannels; ++channel)
        meters[(size_t) channel].silence();
}

void InputMeter::publish (int channel, float peak, float sumSquares, int crackles, int numSamples,
                          const BlockSettings& settings) noexcept
{
    auto& memory = peakMemory[(size_t) channel];
    memory = juce::jmax (peak, memory * peakDecayPerBlock);

    const float peakDb = MeterScan::toMeterDb (memory);
    const float rmsDb = MeterScan::toMeterDb (std::sqrt (sumSquares / (float) juce::jmax (numSamples, 1)));

    auto& meter = meters[(size_t) channel];
    meter.publish (peakDb, rmsDb, peakDb >= ChannelMeterState::clipDb, prevClipping[(size_t) channel],
                   settings.nowMs, settings.holdPermanent);

    if (crackles > 0)
        meter.crackleCount += (juce::uint32) crackles;
}

} // namespace Norvane
