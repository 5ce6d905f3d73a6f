#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace Norvane
{

/** One receiver a scan found: the probed address and the model it named
    (never empty). */
struct DiscoveredReceiver
{
    juce::String ip;
    juce::String model;

    bool operator== (const DiscoveredReceiver& other) const noexcept { return ip == other.ip && model == other.model; }
};

/** Raised to end a scan early; shared by everyone taking part in it. */
using ScanCancelFlag = std::shared_ptr<std::atomic<bool>>;

/** Finding Axient receivers by sweeping the /24 network of local addresses
    with short TCP probes of their control port.

    Everything here blocks and runs on the scan's own threads, never on the
    message thread. Only dotted IPv4 texts are ever probed, so a sweep never
    waits on a name lookup.
*/
namespace ReceiverDiscovery
{
    constexpr int axientPort = 2202;

    // one probe
    constexpr int connectTimeoutMs = 300;
    constexpr int readLimitMs = 900;
    constexpr int quietEndsMs = 200;
    constexpr int maxReplyChars = 4096;
    constexpr int readChunkBytes = 1023;
    constexpr const char* probeRequest = "< GET 0 MODEL >< GET 0 ALL >";
    constexpr const char* unnamedModel = "Axient Digital";
    constexpr int maxModelChars = 32;       // far beyond any real model name

    /** How one network is swept. */
    struct SweepLimits
    {
        int probeThreads = 32;
        int sweepLimitMs = 9000;        // hosts not probed by then are not reported
        int lastProbesMs = 3000;        // what probes still running then get to end
    };

    constexpr int firstHost = 1;
    constexpr int lastHost = 254;

    /** "a.b.c." for a dotted IPv4 address a.b.c.d; empty for any other text. */
    juce::String networkPrefix (const juce::String& address);

    /** What a host's answer to the probe says: the model text (without
        control characters, at most maxModelChars), "Axient Digital" for a
        receiver that names none, or empty for anything that is not a
        receiver. */
    juce::String judgeProbeReply (const juce::String& reply);
}

/** Asks host:port for its model: the model text, or empty when the host
    refuses, stays silent or is not an Axient receiver. The host must be a
    dotted IPv4 text; anything else is not probed. Bounded: a 300 ms
    connect, then at most 900 ms of reading, 200 ms of silence ending it. */
juce::String probeAxientModel (const juce::String& host, int port,
                               const ScanCancelFlag& cancel = {});

/** The finds on the /24 network of that address, in the order the probes
    finished; none for a text that is not a dotted IPv4 address. Takes up to
    the sweep limit plus the time left to the last probes. */
juce::Array<DiscoveredReceiver> scanSubnetForAxient (const juce::String& address,
                                                     int port = ReceiverDiscovery::axientPort,
                                                     const ScanCancelFlag& cancel = {},
                                                     ReceiverDiscovery::SweepLimits limits = {});

/** Sweeps the networks of the addresses one after the other and merges the
    finds, each address once (the first find wins). */
juce::Array<DiscoveredReceiver> scanSubnetsForAxient (const juce::StringArray& addresses,
                                                      int port = ReceiverDiscovery::axientPort,
                                                      const ScanCancelFlag& cancel = {},
                                                      ReceiverDiscovery::SweepLimits limits = {});

} // namespace Norvane
