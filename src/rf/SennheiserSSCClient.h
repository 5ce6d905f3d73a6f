#pragma once

#include <memory>

#include "platform/WorkerThread.h"
#include "rf/RfTelemetrySource.h"

namespace Norvane
{

/** An EW-DX receiver spoken to over SSC: one JSON object per UDP datagram.

    A worker thread of its own sends a cycle of queries about once a second
    and reads the replies for a second after each cycle. Only datagrams from
    the receiver's own address and port count; a reply larger than any answer
    to the queries, or one that is not JSON, is logged and ignored.

    The host is looked up once per run (again each cycle until it resolves),
    and datagrams go to the address found. A lookup has no bound of its own,
    so the worker shares ownership of the records and the log with the
    client: a stop that runs out of time leaves it to end by itself.

    The public operations are for the message thread.
*/
class SennheiserSSCClient final : public RfTelemetrySource
{
public:
    static constexpr int defaultPort = 45;
    static constexpr int receiveWindowMs = 1000;
    static constexpr int readWaitMs = 100;
    static constexpr int stopTimeoutMs = 4000;
    static constexpr int connectedWithinMs = 5000;
    static constexpr int transmitterQueryEvery = 3;
    static constexpr int maxForeignSendersLogged = 32;

    SennheiserSSCClient (const juce::String& host, int channelCount, int port = defaultPort);
    ~SennheiserSSCClient() override;

    juce::String getName() const override;
    juce::String getDeviceLabel() const override;
    void start() override;
    void stop() override;
    void requestStop() override;
    bool isConnected() const override;
    int getNumChannels() const override;
    RfChannelTelemetry getChannel (int index) const override;
    juce::StringArray getLogLines() const override;

private:
    struct State;

    std::shared_ptr<State> state;   // shared with the worker
    WorkerThread worker { "SennheiserSSC" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SennheiserSSCClient)
};

/** A new, idle client for that receiver; the caller sets its first channel
    and adds it to the receiver set. */
std::unique_ptr<RfTelemetrySource> makeSennheiserSSCClient (const juce::String& host, int channelCount,
                                                            int port = SennheiserSSCClient::defaultPort);

} // namespace Norvane
