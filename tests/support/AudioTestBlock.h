#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Norvane::Testing
{

/** Input and output channel arrays for driving an audio callback by hand. */
class AudioTestBlock final
{
public:
    AudioTestBlock (int numInputs, int numSamples, int numOutputs = 2)
        : inputData ((size_t) numInputs, std::vector<float> ((size_t) numSamples, 0.0f)),
          outputData ((size_t) numOutputs, std::vector<float> ((size_t) numSamples, 0.0f))
    {
        for (auto& channel : inputData)
            inputPointers.push_back (channel.data());

        for (auto& channel : outputData)
            outputPointers.push_back (channel.data());
    }

    int numInputs() const noexcept { return (int) inputData.size(); }
    int numOutputs() const noexcept { return (int) outputData.size(); }
    int numSamples() const noexcept { return inputData.empty() ? (int) outputData.front().size() : (int) inputData.front().size(); }

    std::vector<float>& input (int channel) { return inputData[(size_t) channel]; }
    const std::vector<float>& output (int channel) const { return outputData[(size_t) channel]; }

    void fill (int channel, float value) { std::fill (input (channel).begin(), input (channel).end(), value); }

    void fillAll (float value)
    {
        for (int ch = 0; ch < numInputs(); ++ch)
            fill (ch, value);
    }

    /** Sets sample i of channel to f (i) for the whole block. */
    void generate (int channel, const std::function<float (int)>& f)
    {
        auto& data = input (channel);

        for (size_t i = 0; i < data.size(); ++i)
            data[i] = f ((int) i);
    }

    /** The device hands over no buffer for this channel. */
    void setNull (int channel) { inputPointers[(size_t) channel] = nullptr; }

    const float* const* inputs() const noexcept { return inputPointers.data(); }
    float* const* outputs() noexcept { return outputPointers.data(); }

    /** Runs the block through a callback, with the outputs poisoned first so a
        callback that leaves them alone is seen. */
    void runThrough (juce::AudioIODeviceCallback& callback, int samples = -1)
    {
        for (auto& channel : outputData)
            std::fill (channel.begin(), channel.end(), 123.0f);

        callback.audioDeviceIOCallbackWithContext (inputs(), numInputs(), outputs(), numOutputs(),
                                                   samples < 0 ? numSamples() : samples, {});
    }

private:
    std::vector<std::vector<float>> inputData, outputData;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
};

/** Feeds numSamples of channel ch, made by f (absolute sample index), through
    a callback in blocks. */
inline void feedChannel (juce::AudioIODeviceCallback& callback, int ch, int numSamples,
                         const std::function<float (int)>& f, int blockSize = 256)
{
    for (int start = 0; start < numSamples; start += blockSize)
    {
        AudioTestBlock block (ch + 1, std::min (blockSize, numSamples - start));
        block.generate (ch, [&] (int i) { return f (start + i); });
        block.runThrough (callback);
    }
}

/** Names a parameterised audio test case after its `name` field. */
struct AudioCaseName
{
    template <typename Info>
    std::string operator() (const Info& testInfo) const { return testInfo.param.name; }
};

} // namespace Norvane::Testing
