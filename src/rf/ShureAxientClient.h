#pragma once

#include <memory>

#include "platform/WorkerThread.h"
#include "rf/RfTelemetrySource.h"

namespace Norvane
{

/** An Axient Digital receiver on its TCP control port.

    A worker thread of its own connects, switches on metering samples, asks
    for every parameter every 3 s and parses what comes back; a lost link is
    retried every 2 s until the client is stopped. The worker alone creates,
    uses and closes the socket, so a stop never races it: a stop only raises
    the exit flag, and the worker sees it after each blocking step (one host
    lookup, one 100 ms slice of a connect or one 200 ms wait).

    A host name's lookup has no bound of its own. The worker therefore shares
    ownership of the records and the log with the client: a stop that runs
    out of time leaves the worker to end by itself once its lookup returns,
    and it touches nothing else on its way out.

    The public operations are for the message thread.
*/
class ShureAxientClient final : public RfTelemetrySource
{
public:
    static constexpr int defaultPort = 2202;
    static constexpr int connectTimeoutMs = 3000;
    static constexpr int retryDelayMs = 2000;
    static constexpr int readWaitMs = 200;
    static constexpr int pollIntervalMs = 3000;
    static constexpr int meterRateMs = 100;
    static constexpr int readChunkBytes = 4096;

    static constexpr int connectSliceMs = 100;

    /** Far above the longest bounded step of the worker (a 200 ms wait), so
        that only a hanging host lookup makes a stop give up on waiting. */
    static constexpr int stopTimeoutMs = 3000;

    ShureAxientClient (const juce::String& host, int channelCount, int port = defaultPort);
    ~ShureAxientClient() override;

    juce::String getName() const override;
    juce::String getDeviceLabel() const override;
    void start() override;
    void stop() override;
    void requestStop() override;
    bool isConnected() const override;
    int getNumChannels() const override;
    RfChannelTelemetry getChannel (int index) const override;
    juce::StringArray getLogLines() const override;

    const juce::String& getHost() const noexcept { return host; }
    int getPort() const noexcept { return port; }

private:
    struct State;

    const juce::String host;
    const int port;
    std::shared_ptr<State> state;   // shared with the worker
    WorkerThread worker { "ShureAxient" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShureAxientClient)
};

} // namespace Norvane
