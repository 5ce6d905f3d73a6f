/*
 * Drives the headphone device. Each callback zeroes every output and fills output 0, or output 1
 * alone, from the listen ring. The alert beep is then mixed over the outputs using the shared
 * remaining-sample counter and rate. The rate is taken from the device at start.
 */
#include "audio/ListenOutputCallback.h"

namespace Norvane
{

ListenOutputCallback::ListenOutputCallback (SampleRing& listenRing, std::atomic<int>& beepSamplesRemaining,
                                            std::atomic<double>& listenSampleRate) noexcept
    : ring (listenRing), beepRemaining (beepSamplesRemaining), sampleRate (listenSampleRate)
{
}

void ListenOutputCallback::audioDeviceIOCallbackWithContext (const float* const*, int,
                                                             float* const* outputs, int numOutputs,
                                                             int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    // Without a buffer nothing is read, so queued audio waits for the next callback.
    if (outputs == nullptr || numSamples < 1)
        return;

    for (int channel = 0; channel < numOutputs; ++channel)
        if (outputs[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);

    float* out0 = numOutputs > 0 ? outputs[0] : nullptr;
    float* out1 = numOutputs > 1 ? outputs[1] : nullptr;

    // The ring is read once; the second output takes a copy of the first.
    if (out0 != nullptr)
    {
        const int played = ring.read (out0, numSamples);

        if (out1 != nullptr)
            juce::FloatVectorOperations::copy (out1, out0, played);
    }
    else if (out1 != nullptr)
    {
        ring.read (out1, numSamples);
    }
    else
    {
        // With no usable output the ring is still drained by one block, so it advances as if it
        // had been played.
        ring.discard (numSamples);
    }

    beep.render (outputs, numOutputs, numSamples, beepRemaining, sampleRate.load());
}

void ListenOutputCallback::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device != nullptr)
        sampleRate = device->getCurrentSampleRate();

    // Each device start restarts the tone from phase zero.
    beep.resetPhase();
}

} // namespace Norvane
