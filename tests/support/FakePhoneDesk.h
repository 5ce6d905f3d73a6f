#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Norvane
{
class PhoneListenServer;
}

namespace Norvane::Testing
{

/** The desk's side of the phone server's hooks, with a phone ring fed in
    real time at 48 kHz by a sample counter: sample k of channel c carries the
    16-bit value c * 500 + k % 500, so a phone can tell the channel and see
    any gap or repeat. Like the engine's ring it holds at most 47999 samples
    and a channel change drops what is queued. Records every channel change
    and notices two hook calls overlapping (the ring has one reader). */
class FakePhoneDesk final
{
public:
    static constexpr int ringCapacity = 47999;
    static constexpr int samplesPerMs = 48;
    static constexpr int valuesPerChannel = 500;

    FakePhoneDesk();

    /** Sets all five hooks of the server to this desk. */
    void bind (PhoneListenServer& server);

    void setNames (const juce::StringArray& names);
    void setLevels (const juce::Array<float>& levels);
    void setSampleRate (double rate) { sampleRate.store (rate); }

    std::vector<int> channelChanges() const;
    int phoneChannel() const;
    bool sawOverlappingHookCalls() const noexcept { return overlapSeen.load(); }

    /** Times a link asked for the labels: once for every state it built. */
    int labelRequests() const noexcept { return labelsAsked.load(); }

    static int channelOf (std::int16_t value) noexcept { return value / valuesPerChannel; }
    static bool follows (std::int16_t previous, std::int16_t next) noexcept;

    // the hook bodies
    juce::StringArray names() const;
    juce::Array<float> levels() const;
    void listenChannelChanged (int channel);
    int readAudio (float* dest, int maxSamples);

private:
    struct HookScope;

    std::int64_t producedNow() const;

    mutable std::mutex lock;
    juce::StringArray channelNames;
    juce::Array<float> channelLevels;
    std::vector<int> changes;
    int channel = -1;
    std::int64_t consumed = 0;
    const std::int64_t startMs;

    std::atomic<double> sampleRate { 48000.0 };
    std::atomic<int> hooksInside { 0 };
    std::atomic<bool> overlapSeen { false };
    mutable std::atomic<int> labelsAsked { 0 };
};

} // namespace Norvane::Testing
