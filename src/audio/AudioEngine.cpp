#include "audio/AudioEngine.h"

namespace Norvane
{

AudioEngine::AudioEngine() = default;
AudioEngine::~AudioEngine() = default;

void AudioEngine::setListenChannel (int channel)
{
    if (channel < -1 || channel > 63)
        return;

    listenChannel = channel;
    listenGainTarget = channel < 0 ? 0.0f : 1.0f;
    sendChangeMessage();
}

void AudioEngine::tickDemo() {}

void AudioEngine::resetAllHolds() {}

void AudioEngine::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputChannelData,
                                                    int numOutputChannels, int numSamples,
                                                    const juce::AudioIODeviceCallbackContext&)
{
    for (int channel = 0; channel < numOutputChannels; ++channel)
        if (outputChannelData[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputChannelData[channel], numSamples);
}

void AudioEngine::audioDeviceAboutToStart (juce::AudioIODevice*) {}
void AudioEngine::audioDeviceStopped() {}

} // namespace Norvane
