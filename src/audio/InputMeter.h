#pragma once

#include "audio/AudioModes.h"
#include "audio/ChannelMeterState.h"
#include "audio/CrackleDetector.h"
#include "audio/MeterScan.h"

#include <array>

namespace Norvane
{

/** Meters the input device's blocks into the 64 meter records: peak with its
    block-to-block memory, RMS, peak hold, clip counting and crackle detection.

    Everything but the records themselves (and the clip flags the demo
    generator shares) belongs to the input audio thread.
*/
class InputMeter final
{
public:
    using MeterArray = std::array<ChannelMeterState, numAudioChannels>;
    using ClipFlags = std::array<std::atomic<bool>, numAudioChannels>;

    /** What a block is metered with; each shared setting is read once per block. */
    struct BlockSettings
    {
        juce::uint32 nowMs = 0;
        bool holdPermanent = false;
        int crackleSensitivity = CrackleSensitivity::off;
    };

    InputMeter (MeterArray& meters, ClipFlags& previousClipping) noexcept;

    /** Meters one block. Channels past the device's (or past 64) read silent;
        a null channel keeps its record and loses its peak memory. Input audio
        thread. */
    void process (const float* const* inputs, int numInputs, int numSamples, const BlockSettings& settings) noexcept;

    /** Forgets the carried peaks, as at every device start. */
    void resetPeakMemory() noexcept;

    /** The linear peak carried into the next block; falls by peakDecayPerBlock per block. */
    float peakMemoryOf (int channel) const noexcept { return peakMemory[(size_t) channel]; }

    const CrackleDetectorState& crackleOf (int channel) const noexcept { return crackle[(size_t) channel]; }

    static constexpr float peakDecayPerBlock = 0.999f;

private:
    void publish (int channel, const BlockLevels& levels, int numSamples, const BlockSettings& settings) noexcept;

    MeterArray& meters;
    ClipFlags& prevClipping;
    std::array<float, numAudioChannels> peakMemory {};
    std::array<CrackleDetectorState, numAudioChannels> crackle {};

    JUCE_DECLARE_NON_COPYABLE (InputMeter)
};

} // namespace Norvane
