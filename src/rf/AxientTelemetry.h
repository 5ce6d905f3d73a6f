#pragma once

#include <vector>

#include "rf/RfChannelTelemetry.h"

namespace Norvane
{

/** What an Axient receiver has told us: its model and one record per receiver
    channel, built up from REP (parameter) and SAMPLE (metering) messages.

    Plain class: the client applies messages to it on its worker thread under
    the client's lock, and tests feed it message bodies directly.
*/
class AxientTelemetry final
{
public:
    /** A receiver with that many channels (limited to 1 to 4) until its MODEL
        reply says otherwise. */
    explicit AxientTelemetry (int channelCount);

    /** Applies one message body (the text between "<" and ">"); records that
        change are stamped with `nowMs`. Kinds other than REP and SAMPLE, keys
        not known and channels the receiver does not have change nothing. */
    void handleMessage (const juce::String& body, juce::int64 nowMs);

    int getNumChannels() const noexcept { return (int) channels.size(); }

    /** A copy of the record at that index, or a default record outside the range. */
    RfChannelTelemetry getChannel (int index) const;

    const juce::String& getModel() const noexcept { return model; }

    static int limitChannelCount (int count) noexcept { return juce::jlimit (1, 4, count); }

private:
    void applyField (int channel, const juce::String& key, const juce::String& value, juce::int64 nowMs);
    void applySample (const juce::StringArray& tokens, juce::int64 nowMs);

    std::vector<RfChannelTelemetry> channels;
    juce::String model;
};

} // namespace Norvane
