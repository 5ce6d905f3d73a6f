#include "TelemetryChecks.h"

#include "rf/SscQueries.h"
#include "rf/SscTelemetry.h"
#include "rf/WireText.h"

// One datagram from an EW-DX receiver, decoded and applied the way the client
// does it. Every record stays within what the views expect, and a reply
// applied twice leaves what it left once (replies carry state, not changes).
//
// Input: the channel count, then the datagram.

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace Norvane;
    constexpr juce::int64 nowMs = 1'700'000'000'000;

    if (size < 1 || size - 1 > (size_t) SscQueries::maxReplyBytes)
        return 0;   // the client drops a longer datagram unread

    const auto text = decodeWireText (reinterpret_cast<const char*> (data + 1), size - 1);
    const auto reply = juce::JSON::parse (text);

    if (reply.isVoid())
        return 0;

    SscTelemetry telemetry (1 + data[0] % 4);
    telemetry.handleReply (reply, nowMs);

    std::vector<RfChannelTelemetry> once;

    for (int i = 0; i < telemetry.getNumChannels(); ++i)
    {
        once.push_back (telemetry.getChannel (i));
        Fuzz::requireSaneRecord (once.back(), nowMs);
        Fuzz::require (once.back().rfLevelA >= -1 && once.back().rfLevelA <= 80, "the RF level is -1 to 80");
        Fuzz::require (! (once.back().rssiDbm > 0.0f), "RSSI is never above 0 dBm");
    }

    telemetry.handleReply (reply, nowMs);

    for (int i = 0; i < telemetry.getNumChannels(); ++i)
        Fuzz::require (Fuzz::sameRecord (telemetry.getChannel (i), once[(size_t) i]),
                       "a reply applied twice leaves what it left once");

    return 0;
}
