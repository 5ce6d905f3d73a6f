#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace Norvane
{

/** Owns the desk's audio devices and everything the audio threads share with
    the rest of the program. */
class AudioEngine final : public juce::AudioIODeviceCallback,
                          public juce::ChangeBroadcaster
{
public:
    AudioEngine();
    ~AudioEngine() override;

    /** -1..63: the channel heard on the headphones (-1 none); anything else is
        ignored. Sends the change message. Message thread. */
    void setListenChannel (int channel);

    /** One step of the demo generator. Message thread. */
    void tickDemo();

    /** Every meter's hold back to -120 dB and its hold time to 0. */
    void resetAllHolds();

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    std::atomic<bool> demoMode { false };
    std::atomic<bool> running { false };
    std::atomic<int> activeInputChannels { 0 };
    std::atomic<double> sampleRate { 0.0 };
    std::atomic<bool> peakHoldPermanent { false };
    std::atomic<int> crackleSensitivity { 0 };
    std::atomic<int> listenChannel { -1 };
    std::atomic<float> listenGainTarget { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEngine)
};

} // namespace Norvane
