#pragma once

#include <atomic>

#include "rf/AxientFrameReader.h"
#include "rf/AxientTelemetry.h"
#include "rf/ProtocolLog.h"
#include "rf/RfTelemetrySource.h"

namespace Norvane
{

/** An Axient Digital receiver on its TCP control port.

    A worker thread of its own connects, switches on metering samples, asks
    for every parameter every 3 s and parses what comes back; a lost link is
    retried every 2 s until the client is stopped. The worker alone creates,
    uses and closes the socket, so a stop never races it: a stop only raises
    the exit flag, and the worker sees it after each blocking step (at most
    one 3000 ms connect or one 200 ms wait).

    The public operations are for the message thread.
*/
class ShureAxientClient final : public RfTelemetrySource,
                                private juce::Thread
{
public:
    static constexpr int defaultPort = 2202;
    static constexpr int connectTimeoutMs = 3000;
    static constexpr int retryDelayMs = 2000;
    static constexpr int readWaitMs = 200;
    static constexpr int pollIntervalMs = 3000;
    static constexpr int meterRateMs = 100;
    static constexpr int readChunkBytes = 4096;

    /** Safely above the longest blocking step of the worker, so that a stop
        never ends in the framework killing the thread. */
    static constexpr int stopTimeoutMs = connectTimeoutMs + readWaitMs + 1800;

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
    void run() override;

    void appendLog (const juce::String& text);
    void sendCommand (juce::StreamingSocket& socket, const juce::String& command);
    void sendInitialCommands (juce::StreamingSocket& socket);
    void handleIncomingData (const char* data, size_t size);
    juce::String endpoint() const;

    const juce::String host;
    const int port;
    std::atomic<int> numChannels;
    std::atomic<bool> connected { false };

    juce::CriticalSection lock;
    AxientTelemetry telemetry;   // guarded by lock
    ProtocolLog log;             // guarded by lock

    AxientFrameReader reader;    // worker thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShureAxientClient)
};

} // namespace Norvane
