/*
 * The desk side of the phone server's hooks, backed by a sample counter that advances with the
 * socket clock. bind points the server's hooks at names, levels, listenChannelChanged, readAudio
 * and the sample rate. The channel hook and the audio hook share the channel and the consumed
 * position under one mutex. Each of them runs inside a HookScope, which flags any moment when both
 * are inside at once.
 */
#include "support/FakePhoneDesk.h"

#include "phone/PhoneListenServer.h"
#include "phone/PhoneSocket.h"

namespace Norvane::Testing
{

struct FakePhoneDesk::HookScope
{
    explicit HookScope (FakePhoneDesk& d) : desk (d)
    {
        // A count above one on entry marks the overlap for good.
        if (++desk.hooksInside > 1)
            desk.overlapSeen.store (true);
    }

    ~HookScope() { --desk.hooksInside; }

    FakePhoneDesk& desk;
};

FakePhoneDesk::FakePhoneDesk()
    : startMs (socketClockMs())
{
    for (int i = 0; i < 64; ++i)
    {
        channelNames.add ("CH " + juce::String (i + 1));
        channelLevels.add (-60.0f + (float) i);
    }
}

void FakePhoneDesk::bind (PhoneListenServer& server)
{
    server.getChannelNames = [this] { return names(); };
    server.getLevels = [this] { return levels(); };
    server.onListenChannel = [this] (int ch) { listenChannelChanged (ch); };
    server.readAudio = [this] (float* dest, int n) { return readAudio (dest, n); };
    server.getSampleRate = [this] { return sampleRate.load(); };
}

void FakePhoneDesk::setNames (const juce::StringArray& newNames)
{
    const std::lock_guard<std::mutex> guard (lock);
    channelNames = newNames;
}

void FakePhoneDesk::setLevels (const juce::Array<float>& newLevels)
{
    const std::lock_guard<std::mutex> guard (lock);
    channelLevels = newLevels;
}

std::vector<int> FakePhoneDesk::channelChanges() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return changes;
}

int FakePhoneDesk::phoneChannel() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return channel;
}

// True when next directly follows previous on the same channel, with 499 wrapping to 0; for
// example, 1499 then 1000.
bool FakePhoneDesk::follows (std::int16_t previous, std::int16_t next) noexcept
{
    return channelOf (previous) == channelOf (next)
        && (previous % valuesPerChannel + 1) % valuesPerChannel == next % valuesPerChannel;
}

juce::StringArray FakePhoneDesk::names() const
{
    ++labelsAsked;
    const std::lock_guard<std::mutex> guard (lock);
    return channelNames;
}

juce::Array<float> FakePhoneDesk::levels() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return channelLevels;
}

void FakePhoneDesk::listenChannelChanged (int newChannel)
{
    const HookScope scope (*this);
    const std::lock_guard<std::mutex> guard (lock);
    changes.push_back (newChannel);

    // Values outside -1 to 63 are recorded but keep the channel. Every change moves consumed to
    // now, which drops what was queued.
    if (newChannel >= -1 && newChannel <= 63)
        channel = newChannel;

    consumed = producedNow();
}

int FakePhoneDesk::readAudio (float* dest, int maxSamples)
{
    const HookScope scope (*this);
    const std::lock_guard<std::mutex> guard (lock);
    const auto produced = producedNow();
    // Caps the backlog at ringCapacity. For example, 2 s unread is 96000 produced, so consumed
    // jumps to 48001 and 47999 samples remain.
    consumed = juce::jmax (consumed, produced - ringCapacity);
    const auto count = (int) juce::jmin ((std::int64_t) maxSamples, produced - consumed);

    for (int i = 0; i < count; ++i)
    {
        // Channel -1 gives silence.
        const auto value = channel < 0 ? 0 : channel * valuesPerChannel + (int) ((consumed + i) % valuesPerChannel);
        dest[i] = (float) value / 32767.0f;
    }

    consumed += count;
    return count;
}

std::int64_t FakePhoneDesk::producedNow() const
{
    return (socketClockMs() - startMs) * samplesPerMs;
}

} // namespace Norvane::Testing
