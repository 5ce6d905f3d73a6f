#pragma once

#include <atomic>
#include <memory>

#include "rf/ProtocolLog.h"
#include "rf/RfTelemetrySource.h"
#include "rf/SscTelemetry.h"

namespace Norvane
{

/** An EW-DX receiver spoken to over SSC: one JSON object per UDP datagram.

    A worker thread of its own sends a cycle of queries about once a second
    and reads the replies for a second after each cycle. Only datagrams from
    the receiver's own address and port count; a reply larger than any answer
    to the queries, or one that is not JSON, is logged and ignored.

    The public operations are for the message thread.
*/
class SennheiserSSCClient final : public RfTelemetrySource,
                                  private juce::Thread
{
public:
    static constexpr int defaultPort = 45;
    static constexpr int receiveWindowMs = 1000;
    static constexpr int readWaitMs = 100;
    static constexpr int stopTimeoutMs = 4000;
    static constexpr int connectedWithinMs = 5000;
    static constexpr int loggedReplyChars = 200;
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
    void run() override;

    void appendLog (const juce::String& text);
    void sendCycle (juce::DatagramSocket& socket, int cycle);
    void receiveFor (juce::DatagramSocket& socket, int milliseconds);
    void handleDatagram (const char* data, int size);
    bool acceptSender (const juce::String& address, int senderPort);

    const juce::String host;
    const int port;
    const int numChannels;
    std::atomic<juce::int64> lastReplyMs { 0 };

    juce::CriticalSection lock;
    SscTelemetry telemetry;   // guarded by lock
    ProtocolLog log;          // guarded by lock

    // worker thread only
    juce::String receiverAddress;
    juce::StringArray foreignSendersLogged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SennheiserSSCClient)
};

/** A new, idle client for that receiver; the caller sets its first channel
    and adds it to the receiver set. */
std::unique_ptr<RfTelemetrySource> makeSennheiserSSCClient (const juce::String& host, int channelCount,
                                                            int port = SennheiserSSCClient::defaultPort);

} // namespace Norvane
