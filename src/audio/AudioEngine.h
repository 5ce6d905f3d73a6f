#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "audio/AudioModes.h"
#include "audio/ChannelMeterState.h"
#include "audio/DemoGenerator.h"
#include "audio/InputMeter.h"
#include "audio/ListenFeed.h"
#include "audio/ListenOutputCallback.h"
#include "audio/ReplayBank.h"
#include "audio/SampleRing.h"
#include "platform/AudioDeviceTypes.h"
#include "platform/AudioServerCheck.h"

#include <atomic>
#include <mutex>

namespace Norvane
{

/** Owns the desk's two audio devices and everything the audio threads share
    with the rest of the program: the 64 meter records, the listen and phone
    rings, the demo generator and the eight instant-replay recorders.

    Threads: every function is for the message thread unless its comment says
    otherwise. The input device calls the AudioIODeviceCallback overrides on
    its own threads; the public atomics may be read from any thread.

    It sends its change message when a device opens, when an open input device
    closes or stops, when the input device reports an error, and when the
    listen channel is set.
*/
class AudioEngine final : public juce::AudioIODeviceCallback,
                          public juce::ChangeBroadcaster
{
public:
    using ListenOutputCallback = Norvane::ListenOutputCallback;

    explicit AudioEngine (AudioDeviceTypes deviceTypes = AudioDeviceTypes::platform());

    /** Closes both devices before anything they call into goes away. */
    ~AudioEngine() override;

    /** For the desk's quit: closes both devices, as the destructor would,
        and returns true; or, when an input device is open whose server does
        not answer within serverAnswerMs, stops being its callback, closes
        the headphone output, leaves that device open and returns false.
        Closing it would wait for as long as the server stays stalled; the
        engine must then not be destroyed, and the caller ends the process
        without running its destructor, so that the kernel closes the
        device's sockets and the server, once it goes on, sees its client go. */
    bool closeForQuit();

    //==============================================================================
    /** Closes what is open, then opens the named input device for 48 kHz, 256
        samples, inputs 0-63 and outputs 0-1, and the headphone output. True
        when the input device runs, also with fewer than 64 inputs (the status
        then says so). */
    bool openDevice (const juce::String& name);

    /** Closes the headphone output and the input device, forgets the phone
        channel and empties both rings. */
    void closeAll();

    /** Names of the input type's devices, after a rescan. */
    juce::StringArray getDeviceNames();

    /** Whether the input type's server answers within serverAnswerMs;
        `answered` at once for a type without a server. Ask before a scan or
        an open: either calls into the server and would hold the message
        thread for as long as a stalled server stays stalled. */
    AudioServerCheck::Reply askInputServer();

    static constexpr int serverAnswerMs = 1000;

    /** Input channel names of the open input device; empty when none is open. */
    juce::StringArray getInputChannelNames() const;

    /** "Connected (64ch)", the INSUFFICIENT form, the last error or warning,
        or "Offline". */
    juce::String getStatusText() const;

    /** The name openDevice last succeeded with; "" before. */
    juce::String getDeviceName() const { return deviceName; }

    void resetAllHolds() noexcept;

    //==============================================================================
    /** -1..63: the channel heard on the headphones (-1 none); anything else is
        ignored. Sends the change message. */
    void setListenChannel (int channel);

    /** Requests the alert tone on the headphones. */
    void triggerBeep() noexcept;

    /** -1..63: the channel streamed to phones; anything else is ignored. Any thread. */
    void setPhoneChannel (int channel) noexcept;

    /** Drops every queued phone sample. Phone connection threads. */
    void drainPhoneFifo();

    /** Copies up to n queued phone samples to dst; returns the count (0 for a
        null dst or n < 1). Phone connection threads. */
    int readPhoneAudio (float* dst, int n);

    //==============================================================================
    /** One step of the demo generator; nothing while demoMode is off. */
    void tickDemo();

    //==============================================================================
    /** True when ch records afterwards; false for a ninth channel, a failed
        allocation or a channel outside 0..63. */
    bool startReplay (int ch);

    /** The same, telling the reasons apart. */
    ReplayStartResult startReplayWithResult (int ch);

    void stopReplay (int ch);

    /** ch's history, oldest first, as one channel of dst; returns its length
        (0, dst untouched, when ch does not record). historyRate, when given,
        gets the rate the history was recorded at (0 when there is none). */
    int copyReplay (int ch, juce::AudioBuffer<float>& dst, int* historyRate = nullptr) const;

    /** True while ch records an instant replay. Any thread. */
    bool isRecordingReplay (int ch) const noexcept { return replay.find (ch) != nullptr; }

    //==============================================================================
    /** The input device's block: input audio thread. */
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;

    /** From the thread that starts, stops or watches the input device. */
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String& errorMessage) override;

    /** The headphone device's callback, for playing the listen ring without a device. */
    juce::AudioIODeviceCallback& getListenCallback() noexcept { return listenCallback; }

    //==============================================================================
    static constexpr double requestedSampleRate = 48000.0;
    static constexpr int requestedBufferSize = 256;
    static constexpr int listenRingSize = 16384;
    static constexpr int phoneRingSize = 48000;

    //==============================================================================
    // Shared state: atomics that any thread may read.

    /** Alert-tone samples still to play; 0 = none. */
    std::atomic<int> beepSamplesRemaining { 0 };

    /** The headphone device's rate; 48000 until one starts. */
    std::atomic<double> listenSampleRate { requestedSampleRate };

    std::atomic<bool> demoMode { false };

    /** A MeterMode value. */
    std::atomic<int> meterMode { MeterMode::peak };

    std::atomic<bool> peakHoldPermanent { false };

    /** The input device is open and this engine is its callback. */
    std::atomic<bool> running { false };

    std::atomic<int> activeInputChannels { 0 };

    /** The input device's rate; 0 until one starts, kept after closing. */
    std::atomic<double> sampleRate { 0.0 };

    std::atomic<int> bufferSize { 0 };

    std::array<ChannelMeterState, numAudioChannels> meters;

    /** -1..63, -1 = none. */
    std::atomic<int> listenChannel { -1 };

    /** 0 or 1. */
    std::atomic<float> listenGainTarget { 0.0f };

    /** -1..63, -1 = none. */
    std::atomic<int> phoneChannel { -1 };

    /** A CrackleSensitivity value. */
    std::atomic<int> crackleSensitivity { CrackleSensitivity::off };

private:
    void openListenOutput();
    void setStatusText (const juce::String& text);
    bool selectDeviceType (juce::AudioDeviceManager& manager, const juce::String& type);

    AudioDeviceTypes types;
    AudioServerCheck serverCheck { types.probeServer };
    juce::AudioDeviceManager inputDeviceManager;
    juce::AudioDeviceManager listenDeviceManager;

    juce::String deviceName;

    // Written by device threads on error; the audio thread never takes it.
    mutable std::mutex statusLock;
    juce::String statusText;

    SampleRing listenRing { listenRingSize };
    ListenOutputCallback listenCallback { listenRing, beepSamplesRemaining, listenSampleRate };

    SampleRing phoneRing { phoneRingSize };

    // Serialises the phone ring's consumer side: reads and drains may come from
    // several connection threads and from closeAll.
    std::mutex phoneReadLock;

    InputMeter::ClipFlags prevClipping {};
    ReplayBank replay;
    InputMeter inputMeter { meters, prevClipping };
    ListenFeed listenFeed;
    DemoGenerator demo { meters, prevClipping, replay, phoneRing };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEngine)
};

} // namespace Norvane
