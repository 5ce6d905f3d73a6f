#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "audio/AlertBeep.h"
#include "audio/SampleRing.h"

namespace Norvane
{

/** The headphone device's callback: plays the listen ring on outputs 0 and 1
    at the device's own rate and mixes the alert tone on top.

    Its device calls it on the listen output thread (audioDeviceAboutToStart
    from whichever thread starts the device); it is the listen ring's only
    consumer while registered.
*/
class ListenOutputCallback final : public juce::AudioIODeviceCallback
{
public:
    ListenOutputCallback (SampleRing& listenRing, std::atomic<int>& beepSamplesRemaining,
                          std::atomic<double>& listenSampleRate) noexcept;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

private:
    SampleRing& ring;
    std::atomic<int>& beepRemaining;
    std::atomic<double>& sampleRate;
    AlertBeep beep;

    JUCE_DECLARE_NON_COPYABLE (ListenOutputCallback)
};

} // namespace Norvane
