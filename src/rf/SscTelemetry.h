#pragma once

#include <vector>

#include "rf/RfChannelTelemetry.h"

namespace Norvane
{

/** What an EW-DX receiver has told us over SSC: its name and one record per
    receiver channel, built up from its JSON replies.

    Plain class: the client applies replies to it on its worker thread under
    the client's lock, and tests feed it parsed JSON directly.
*/
class SscTelemetry final
{
public:
    /** A receiver with that many channels, limited to 1 to 4. */
    explicit SscTelemetry (int channelCount);

    /** Applies one reply; only channel replies stamp their record with
        `nowMs`. Members that are missing or of another kind are skipped one
        by one. */
    void handleReply (const juce::var& reply, juce::int64 nowMs);

    int getNumChannels() const noexcept { return (int) channels.size(); }

    /** A copy of the record at that index, or a default record outside the range. */
    RfChannelTelemetry getChannel (int index) const;

    const juce::String& getDeviceName() const noexcept { return deviceName; }

    static int limitChannelCount (int count) noexcept { return juce::jlimit (1, 4, count); }

private:
    void parseRx (int index, const juce::var& rx, juce::int64 nowMs);
    void parseTx (int index, const juce::var& tx);

    std::vector<RfChannelTelemetry> channels;
    juce::String deviceName;
};

} // namespace Norvane
