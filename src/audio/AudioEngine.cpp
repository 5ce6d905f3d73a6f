/*
 * Runs the desk's audio. An input device of the chosen type feeds meters, replay, the phone ring
 * and a listen feed from one callback. A second device manager plays the listen ring to
 * headphones. openDevice tears everything down and rebuilds it. closeAll removes the callbacks
 * before it closes devices and drains rings. Phone readers on other threads take phoneReadLock,
 * which closeAll and drainPhoneFifo also hold while emptying the phone ring.
 */
#include "audio/AudioEngine.h"

namespace Norvane
{
namespace
{
    const float* channelOrNull (const float* const* inputs, int numInputs, int channel) noexcept
    {
        // A listen or phone channel of -1, or a channel beyond the inputs the device gives, yields
        // no source.
        if (inputs == nullptr || channel < 0 || channel >= juce::jmin (numInputs, numAudioChannels))
            return nullptr;

        return inputs[channel];
    }

    const juce::String emDash (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
    const juce::String timesSign (juce::CharPointer_UTF8 ("\xc3\x97"));
}

AudioEngine::AudioEngine (AudioDeviceTypes deviceTypes)
    : types (std::move (deviceTypes))
{
    if (types.registerTypes != nullptr)
    {
        // Both managers get the same device types so either one can select the configured type by
        // name.
        types.registerTypes (inputDeviceManager);
        types.registerTypes (listenDeviceManager);
    }
}

AudioEngine::~AudioEngine()
{
    // closeAll detaches the callbacks first, so no callback can reach a member while the devices
    // are closing.
    closeAll();
    listenDeviceManager.closeAudioDevice();
    inputDeviceManager.closeAudioDevice();
}

//==============================================================================
bool AudioEngine::selectDeviceType (juce::AudioDeviceManager& manager, const juce::String& type)
{
    for (auto* available : manager.getAvailableDeviceTypes())
    {
        // The manager switches only to a type it actually offers; the return value tells
        // openListenOutput whether to go on.
        if (available->getTypeName() == type)
        {
            manager.setCurrentAudioDeviceType (type, false);
            return true;
        }
    }

    return false;
}

bool AudioEngine::openDevice (const juce::String& name)
{
    // Closing first removes the old callbacks and empties the rings, so the previous device cannot
    // write into the new session.
    closeAll();

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputDeviceName = name;
    setup.outputDeviceName = name;
    setup.sampleRate = requestedSampleRate;
    setup.bufferSize = requestedBufferSize;
    setup.inputChannels.setRange (0, numAudioChannels, true);
    setup.outputChannels.setRange (0, 2, true);
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;

    selectDeviceType (inputDeviceManager, types.inputType);

    const auto error = inputDeviceManager.initialise (numAudioChannels, 2, nullptr, false, name, &setup);

    if (error.isNotEmpty())
    {
        inputDeviceManager.closeAudioDevice();
        setStatusText ("Failed to open device: " + error);
        return false;
    }

    auto* device = inputDeviceManager.getCurrentAudioDevice();

    if (device == nullptr)
    {
        setStatusText ("Device opened but currentAudioDevice is null");
        return false;
    }

    // The manager falls back to any type that has devices when the wanted one
    // has none; a device of another type is not the one the user chose.
    if (device->getTypeName() != types.inputType)
    {
        inputDeviceManager.closeAudioDevice();
        setStatusText ("Failed to open device: no " + types.inputType + " device named \"" + name + "\" is available");
        return false;
    }

    const int numInputs = device->getActiveInputChannels().countNumberOfSetBits();

    // Too few inputs still opens the device. The warning is stored, but getStatusText reports the
    // channel count instead while running.
    if (numInputs < numAudioChannels)
        setStatusText ("Device only exposes " + juce::String (numInputs) + " input channels " + emDash + " need "
                       + juce::String (numAudioChannels) + ". Verify Dante Virtual Soundcard is set to 64" + timesSign
                       + "64 channels " + "(ASIO mode) " + "and the network has a Dante leader clock present.");

    activeInputChannels = juce::jmin (numInputs, numAudioChannels);
    deviceName = name;
    sampleRate = device->getCurrentSampleRate();
    bufferSize = device->getCurrentBufferSizeSamples();

    // The callback is added before running is set, and the listen output opens after it, so listen
    // audio always has its producer.
    inputDeviceManager.addAudioCallback (this);
    running = true;

    openListenOutput();
    sendChangeMessage();
    return true;
}

void AudioEngine::openListenOutput()
{
    if (! selectDeviceType (listenDeviceManager, types.listenType))
        return;

    const auto error = listenDeviceManager.initialiseWithDefaultDevices (0, 2);
    auto* device = listenDeviceManager.getCurrentAudioDevice();

    // No headphones is no reason to bother the user: the desk stays silent.
    if (error.isNotEmpty() || device == nullptr || device->getTypeName() != types.listenType)
    {
        listenDeviceManager.closeAudioDevice();
        return;
    }

    // Nobody consumes the ring yet, so emptying it here cannot race a reader.
    listenRing.drain();
    listenDeviceManager.addAudioCallback (&listenCallback);
}

void AudioEngine::closeAll()
{
    listenDeviceManager.removeAudioCallback (&listenCallback);
    listenDeviceManager.closeAudioDevice();
    listenRing.drain();

    // Whatever `running` says, a device that a driver restarted may still be
    // calling us: the callback always goes, and the device with it.
    const bool inputWasOpen = inputDeviceManager.getCurrentAudioDevice() != nullptr;
    // The callback is removed before the device closes, so no block runs against a closing device.
    inputDeviceManager.removeAudioCallback (this);
    inputDeviceManager.closeAudioDevice();
    running = false;
    activeInputChannels = 0;

    if (inputWasOpen)
        sendChangeMessage();

    // Setting -1 stops the callback from writing phone audio before the ring is emptied under the
    // readers' lock.
    phoneChannel = -1;

    const std::scoped_lock lock (phoneReadLock);
    phoneRing.drain();
}

juce::StringArray AudioEngine::getDeviceNames()
{
    for (auto* type : inputDeviceManager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() == types.inputType)
        {
            type->scanForDevices();
            return type->getDeviceNames (true);
        }
    }

    return {};
}

AudioServerCheck::Reply AudioEngine::askInputServer()
{
    return serverCheck.ask (serverAnswerMs);
}

bool AudioEngine::closeForQuit()
{
    // With no input device open there is nothing to ask.
    if (inputDeviceManager.getCurrentAudioDevice() == nullptr || askInputServer() == AudioServerCheck::Reply::answered)
    {
        closeAll();
        return true;
    }

    // Otherwise the input device is left open and only the callbacks are detached; false tells the
    // caller the device was not closed.
    listenDeviceManager.removeAudioCallback (&listenCallback);
    listenDeviceManager.closeAudioDevice();

    // Takes only the manager's own lock: the device is not called.
    inputDeviceManager.removeAudioCallback (this);
    running = false;
    return false;
}

juce::StringArray AudioEngine::getInputChannelNames() const
{
    if (auto* device = inputDeviceManager.getCurrentAudioDevice())
        return device->getInputChannelNames();

    return {};
}

void AudioEngine::setStatusText (const juce::String& text)
{
    const std::scoped_lock lock (statusLock);
    statusText = text;
}

juce::String AudioEngine::getStatusText() const
{
    // While running, the text comes from the live channel count, and stored status text is not
    // used.
    if (running)
    {
        const int numInputs = activeInputChannels;

        if (numInputs >= numAudioChannels)
            return "Connected (64ch)";

        return "Connected (" + juce::String (numInputs) + "ch) " + emDash + " INSUFFICIENT";
    }

    const std::scoped_lock lock (statusLock);
    return statusText.isNotEmpty() ? statusText : juce::String ("Offline");
}

void AudioEngine::resetAllHolds() noexcept
{
    for (auto& meter : meters)
        meter.resetHold();
}

//==============================================================================
void AudioEngine::setListenChannel (int channel)
{
    if (channel < -1 || channel >= numAudioChannels)
        return;

    listenChannel = channel;
    // The gain target is 0 for -1, so the feed can ramp down instead of stopping with a click.
    listenGainTarget = channel < 0 ? 0.0f : 1.0f;
    sendChangeMessage();
}

void AudioEngine::triggerBeep() noexcept
{
    // Uses the listen device's rate, the rate the tone will be rendered at.
    beepSamplesRemaining = AlertBeep::lengthFor (listenSampleRate.load());
}

void AudioEngine::setPhoneChannel (int channel) noexcept
{
    // Out-of-range channels are ignored without any report.
    if (channel >= -1 && channel < numAudioChannels)
        phoneChannel = channel;
}

void AudioEngine::drainPhoneFifo()
{
    const std::scoped_lock lock (phoneReadLock);
    phoneRing.drain();
}

int AudioEngine::readPhoneAudio (float* dst, int n)
{
    if (dst == nullptr || n < 1)
        return 0;

    // Phone connection threads can read at once; the lock serialises them and keeps reads apart
    // from drains.
    const std::scoped_lock lock (phoneReadLock);
    return phoneRing.read (dst, n);
}

//==============================================================================
void AudioEngine::tickDemo()
{
    if (! demoMode)
        return;

    // The channel is read once, so the check and the use agree even if another thread changes it.
    const int phone = phoneChannel;
    demo.tick (peakHoldPermanent, running, isAudioChannel (phone) ? phone : -1);
}

//==============================================================================
bool AudioEngine::startReplay (int ch)
{
    // Any result other than recording, including one that succeeded in some other way, counts as
    // false.
    return startReplayWithResult (ch) == ReplayStartResult::recording;
}

ReplayStartResult AudioEngine::startReplayWithResult (int ch)
{
    return replay.start (ch);
}

void AudioEngine::stopReplay (int ch)
{
    replay.stop (ch);
}

int AudioEngine::copyReplay (int ch, juce::AudioBuffer<float>& dst, int* historyRate) const
{
    return replay.copy (ch, dst, historyRate);
}

//==============================================================================
void AudioEngine::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                    float* const* outputs, int numOutputs,
                                                    int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    // A negative count from a driver becomes 0, so no loop below runs.
    numSamples = juce::jmax (0, numSamples);

    // Each shared setting is read once, so the whole block agrees on it.
    const InputMeter::BlockSettings settings { ChannelMeterState::holdClockNowMs(), peakHoldPermanent.load(),
                                               crackleSensitivity.load() };
    inputMeter.process (inputs, numInputs, numSamples, settings);
    replay.writeInputs (inputs, numInputs, numSamples, sampleRate.load());

    float* out0 = nullptr;
    float* out1 = nullptr;

    if (outputs != nullptr)
    {
        // Every output is silenced first, because the listen feed adds into the outputs instead of
        // overwriting them.
        for (int channel = 0; channel < numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                juce::FloatVectorOperations::clear (outputs[channel], numSamples);

        out0 = numOutputs > 0 ? outputs[0] : nullptr;
        out1 = numOutputs > 1 ? outputs[1] : nullptr;
    }

    listenFeed.render (channelOrNull (inputs, numInputs, listenChannel.load()), out0, out1, numSamples,
                       listenGainTarget.load(), listenRing);

    // A missing phone source (channel -1 or out of range) is passed as null to the ring.
    phoneRing.write (channelOrNull (inputs, numInputs, phoneChannel.load()), numSamples);
}

void AudioEngine::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device != nullptr)
    {
        // A driver restart can change the rate and the buffer size, so both are read again here.
        sampleRate = device->getCurrentSampleRate();
        bufferSize = device->getCurrentBufferSizeSamples();
    }

    listenFeed.reset();
    inputMeter.resetPeakMemory();
}

void AudioEngine::audioDeviceStopped()
{
    // Only the flag drops; the device and its callback stay attached until closeAll.
    running = false;
    sendChangeMessage();
}

void AudioEngine::audioDeviceError (const juce::String& errorMessage)
{
    setStatusText ("Audio error: " + errorMessage);
    sendChangeMessage();
}

} // namespace Norvane
