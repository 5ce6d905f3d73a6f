#include "FakeAudioDeviceType.h"

#include <algorithm>

namespace Norvane::Testing
{

class FakeAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    FakeAudioDeviceType (FakeAudioDeviceWorld& w, const juce::String& name, std::vector<FakeAudioDeviceWorld::DeviceSpec> specs)
        : juce::AudioIODeviceType (name), world (w), devices (std::move (specs)) {}

    void scanForDevices() override { ++world.scans; }

    juce::StringArray getDeviceNames (bool) const override
    {
        juce::StringArray names;

        for (auto& spec : devices)
            names.add (spec.name);

        return names;
    }

    int getDefaultDeviceIndex (bool) const override { return 0; }

    // Looks the device up by name in the single list, so two specs with the same name both resolve
    // to the first one. A null device gives -1.
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        return device != nullptr ? getDeviceNames (true).indexOf (device->getName()) : -1;
    }

    bool hasSeparateInputsAndOutputs() const override { return false; }

    // The input name wins when it is given; for example, input "" with output "A" creates "A". An
    // unknown name returns null, and otherwise the caller owns the new device, which carries its
    // spec's open error.
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        const auto& wanted = inputName.isNotEmpty() ? inputName : outputName;

        for (auto& spec : devices)
            if (spec.name == wanted)
                return new FakeAudioDevice (world, getTypeName(), spec.name, spec.numInputs, spec.numOutputs,
                                            spec.sampleRate, spec.blockSize, spec.openError);

        return nullptr;
    }

private:
    FakeAudioDeviceWorld& world;
    std::vector<FakeAudioDeviceWorld::DeviceSpec> devices;
};

//==============================================================================
FakeAudioDevice::FakeAudioDevice (FakeAudioDeviceWorld& w, const juce::String& type, const juce::String& deviceName,
                                  int inputs, int outputs, double sampleRate, int samples, juce::String error)
    : juce::AudioIODevice (deviceName, type), typeName (type), world (w), numInputs (inputs), numOutputs (outputs),
      rate (sampleRate), blockSize (samples), openError (std::move (error))
{
    world.alive.push_back (this);
}

FakeAudioDevice::~FakeAudioDevice()
{
    // Closing stops first, so a started callback hears audioDeviceStopped before the device is
    // gone.
    close();
    world.alive.erase (std::remove (world.alive.begin(), world.alive.end(), this), world.alive.end());
}

juce::StringArray FakeAudioDevice::getOutputChannelNames()
{
    juce::StringArray names;

    for (int i = 0; i < numOutputs; ++i)
        names.add ("out " + juce::String (i + 1));

    return names;
}

juce::StringArray FakeAudioDevice::getInputChannelNames()
{
    juce::StringArray names;

    for (int i = 0; i < numInputs; ++i)
        names.add ("in " + juce::String (i + 1));

    return names;
}

juce::String FakeAudioDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                    double, int)
{
    // A spec with an open error fails every open, and the device stays closed.
    if (openError.isNotEmpty())
        return openError;

    activeInputs = inputChannels;
    // Clears the asked-for bits at or above the channel count. For example, with 2 inputs and bits
    // 0 to 4 asked, the highest bit is 4, so setRange (2, 3, false) leaves bits 0 and 1. With no
    // bits set, jmax turns the length of -2 into 0. Outputs are trimmed the same way.
    activeInputs.setRange (numInputs, juce::jmax (0, activeInputs.getHighestBit() + 1 - numInputs), false);
    activeOutputs = outputChannels;
    activeOutputs.setRange (numOutputs, juce::jmax (0, activeOutputs.getHighestBit() + 1 - numOutputs), false);
    opened = true;
    return {};
}

void FakeAudioDevice::close()
{
    stop();
    opened = false;
}

// Ignored while closed or when that callback is already started. A new callback makes the old one
// hear audioDeviceStopped before the new one hears audioDeviceAboutToStart, and null just stops.
void FakeAudioDevice::start (juce::AudioIODeviceCallback* callback)
{
    if (! opened || callback == currentCallback)
        return;

    stop();

    if (callback != nullptr)
        callback->audioDeviceAboutToStart (this);

    currentCallback = callback;
}

void FakeAudioDevice::stop()
{
    if (auto* previous = std::exchange (currentCallback, nullptr))
        previous->audioDeviceStopped();
}

// One buffer per active channel, counted from the set bits: inputs are filled with value and
// outputs are zeroed. With no callback started, the zeroed outputs come back as they are.
std::vector<std::vector<float>> FakeAudioDevice::deliverBlock (float value, int numSamples)
{
    const int ins = activeInputs.countNumberOfSetBits();
    const int outs = activeOutputs.countNumberOfSetBits();

    std::vector<std::vector<float>> inputData ((size_t) ins, std::vector<float> ((size_t) numSamples, value));
    std::vector<std::vector<float>> outputData ((size_t) outs, std::vector<float> ((size_t) numSamples, 0.0f));
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;

    for (auto& channel : inputData)
        inputPointers.push_back (channel.data());

    for (auto& channel : outputData)
        outputPointers.push_back (channel.data());

    if (currentCallback != nullptr)
        currentCallback->audioDeviceIOCallbackWithContext (inputPointers.data(), ins, outputPointers.data(), outs,
                                                           numSamples, {});

    return outputData;
}

void FakeAudioDevice::simulateDriverRestart()
{
    if (currentCallback != nullptr)
    {
        currentCallback->audioDeviceStopped();
        currentCallback->audioDeviceAboutToStart (this);
    }
}

void FakeAudioDevice::simulateError (const juce::String& message)
{
    if (currentCallback != nullptr)
        currentCallback->audioDeviceError (message);
}

//==============================================================================
void FakeAudioDeviceWorld::addType (const juce::String& typeName, std::vector<DeviceSpec> devices)
{
    types.emplace_back (typeName, std::move (devices));
}

// The registration function reads types when it runs, not when this is called, and captures this
// world.
AudioDeviceTypes FakeAudioDeviceWorld::engineTypes (const juce::String& inputType, const juce::String& listenType)
{
    return { inputType, listenType, [this] (juce::AudioDeviceManager& manager)
    {
        for (auto& [name, devices] : types)
            manager.addAudioDeviceType (std::make_unique<FakeAudioDeviceType> (*this, name, devices));
    }, {} };
}

// Returns the first open device of that type in order of creation.
FakeAudioDevice* FakeAudioDeviceWorld::device (const juce::String& typeName) const
{
    for (auto* d : alive)
        if (d->typeName == typeName && d->isOpen())
            return d;

    return nullptr;
}

} // namespace Norvane::Testing
