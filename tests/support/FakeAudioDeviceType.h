#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <map>
#include <vector>

#include "platform/AudioDeviceTypes.h"

namespace Norvane::Testing
{

class FakeAudioDeviceWorld;

/** A device that plays nothing by itself: the test delivers its blocks and
    plays the driver's stops, restarts and errors. */
class FakeAudioDevice final : public juce::AudioIODevice
{
public:
    FakeAudioDevice (FakeAudioDeviceWorld& world, const juce::String& typeName, const juce::String& deviceName,
                     int numInputs, int numOutputs, double rate, int blockSize, juce::String openError);
    ~FakeAudioDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return currentCallback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** Runs one block through whoever is started on this device: every active
        input carries `value`, the outputs are returned. */
    std::vector<std::vector<float>> deliverBlock (float value, int numSamples);

    /** What a driver reset looks like from the callback's side. */
    void simulateDriverRestart();

    void simulateError (const juce::String& message);

    const juce::String typeName;

private:
    FakeAudioDeviceWorld& world;
    int numInputs, numOutputs;
    double rate;
    int blockSize;
    juce::String openError;
    bool opened = false;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* currentCallback = nullptr;
};

/** The devices that the stand-in types offer, and the devices alive now. */
class FakeAudioDeviceWorld final
{
public:
    struct DeviceSpec
    {
        DeviceSpec (juce::String deviceName, int inputs = 64, int outputs = 2, double rate = 48000.0,
                    int samples = 256, juce::String error = {})
            : name (std::move (deviceName)), numInputs (inputs), numOutputs (outputs), sampleRate (rate),
              blockSize (samples), openError (std::move (error)) {}

        juce::String name;
        int numInputs = 64;
        int numOutputs = 2;
        double sampleRate = 48000.0;
        int blockSize = 256;
        juce::String openError;
    };

    /** Offers devices under a type name (a type with no devices may be added
        too: the manager then looks elsewhere). */
    void addType (const juce::String& typeName, std::vector<DeviceSpec> devices);

    /** Engine device types that register every stand-in type declared so far. */
    AudioDeviceTypes engineTypes (const juce::String& inputType, const juce::String& listenType);

    /** The living device of that type, or null. */
    FakeAudioDevice* device (const juce::String& typeName) const;

    int numAlive() const { return (int) alive.size(); }

    /** How often a stand-in type was asked to scan for its devices. */
    int numScans() const { return scans; }

private:
    friend class FakeAudioDevice;
    friend class FakeAudioDeviceType;

    std::vector<std::pair<juce::String, std::vector<DeviceSpec>>> types;
    std::vector<FakeAudioDevice*> alive;
    int scans = 0;
};

} // namespace Norvane::Testing
