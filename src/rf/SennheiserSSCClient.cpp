/*
 * Polls one receiver over UDP on a worker thread and keeps its parsed channel records and protocol
 * log for the message thread. State holds everything the worker touches; the client and the
 * worker's lambda each hold it through a shared_ptr, so a worker that outlives a timed-out stop
 * still has valid state to finish on. Each worker cycle resolves the host if needed, sends a burst
 * of JSON queries, then reads replies for about a second, which also paces the cycles. Accepted
 * replies are logged, parsed and merged into the telemetry under the lock that the client's
 * readers take. Connection status comes only from the time of the last JSON reply.
 */
#include "rf/SennheiserSSCClient.h"

#include <atomic>

#include "platform/Clock.h"
#include "platform/HostLookup.h"
#include "rf/ProtocolLog.h"
#include "rf/SscQueries.h"
#include "rf/SscTelemetry.h"
#include "rf/WireText.h"

namespace Norvane
{

/** Everything the worker touches, owned jointly by the client and the worker. */
struct SennheiserSSCClient::State
{
    // The query loop uses the count after limitChannelCount, while telemetry is built from the
    // count as given.
    State (const juce::String& hostToUse, int portToUse, int channelCount)
        : host (hostToUse), port (portToUse),
          numChannels (SscTelemetry::limitChannelCount (channelCount)),
          telemetry (channelCount)
    {
    }

    void appendLog (const juce::String& text)
    {
        const juce::ScopedLock sl (lock);
        log.append (text);
    }

    // A failed bind ends the worker at once, and isConnected stays false until the client is
    // started again.
    void run (const WorkerThread::Control& control)
    {
        juce::DatagramSocket socket (false);

        if (! socket.bindToPort (0))
        {
            appendLog ("!! could not bind a UDP port");
            return;
        }

        appendLog ("polling " + host + ":" + juce::String (port) + " (SSC/UDP)");

        juce::String receiverAddress;
        juce::StringArray foreignSendersLogged;
        bool unresolvedLogged = false;

        for (int cycle = 0; ! control.shouldExit(); ++cycle)
        {
            if (receiverAddress.isEmpty())
            {
                // May block for as long as the resolver likes.
                receiverAddress = HostLookup::get().resolveIPv4 (host);

                // The lookup may have blocked past a stop's timeout, so the flag is checked here
                // before anything else is sent or logged.
                if (control.shouldExit())
                    break;

                // std::exchange makes the failure appear once per run; the address stays empty, so
                // the lookup is tried again on the next cycle.
                if (receiverAddress.isEmpty() && ! std::exchange (unresolvedLogged, true))
                    appendLog ("!! could not resolve " + host);
            }

            if (receiverAddress.isNotEmpty())
                sendCycle (socket, receiverAddress, cycle);

            // Runs even with no address; every datagram is then rejected, and the window becomes
            // the pause before the next lookup.
            receiveFor (control, socket, receiverAddress, foreignSendersLogged);
        }

        socket.shutdown();
    }

    // One device query, then one channel query per channel, plus a transmitter query on every
    // third cycle (0, 3, 6...). With 2 channels, cycle 3 sends 5 datagrams and cycle 1 sends 3.
    void sendCycle (juce::DatagramSocket& socket, const juce::String& address, int cycle)
    {
        const auto send = [&] (const juce::String& query)
        {
            socket.write (address, port, query.toRawUTF8(), (int) query.getNumBytesAsUTF8());
        };

        send (SscQueries::device());

        for (int n = 1; n <= numChannels; ++n)
        {
            send (SscQueries::channel (n));

            if (cycle % transmitterQueryEvery == 0)
                send (SscQueries::transmitter (n));
        }
    }

    void receiveFor (const WorkerThread::Control& control, juce::DatagramSocket& socket,
                     const juce::String& receiverAddress, juce::StringArray& foreignSendersLogged)
    {
        // One byte more than any reply may have, to tell an oversized datagram
        // (cut short by the socket) from one that fits.
        char buffer[SscQueries::maxReplyBytes + 1];
        const auto windowStart = juce::Time::getMillisecondCounterHiRes();

        // The window is timed from its start, and each wait takes at most readWaitMs, so a stop is
        // noticed within about 100 ms.
        while (! control.shouldExit() && juce::Time::getMillisecondCounterHiRes() - windowStart < receiveWindowMs)
        {
            const int ready = socket.waitUntilReady (true, readWaitMs);

            if (ready < 0)
                control.wait (readWaitMs);   // keeps a failing socket from spinning

            if (ready <= 0)
                continue;

            juce::String senderAddress;
            int senderPort = 0;
            const int received = socket.read (buffer, (int) sizeof (buffer), false, senderAddress, senderPort);

            if (received <= 0 || ! acceptSender (senderAddress, senderPort, receiverAddress, foreignSendersLogged))
                continue;

            // Only a datagram of at least maxReplyBytes + 1 bytes can fill the spare byte, so
            // anything larger than that is treated as cut short.
            if (received > SscQueries::maxReplyBytes)
            {
                appendLog ("!! oversized datagram ignored (more than "
                           + juce::String (SscQueries::maxReplyBytes) + " bytes)");
                continue;
            }

            handleDatagram (buffer, received);
        }
    }

    bool acceptSender (const juce::String& address, int senderPort, const juce::String& receiverAddress,
                       juce::StringArray& foreignSendersLogged)
    {
        // The address and the port must both match the resolved receiver; an empty address never
        // matches.
        if (senderPort == port && address.isNotEmpty() && address == receiverAddress)
            return true;

        const auto sender = address + ":" + juce::String (senderPort);

        // Each foreign sender is logged once, and only the first 32 distinct senders are kept, so
        // a flood cannot grow the list or the log without limit.
        if (! foreignSendersLogged.contains (sender) && foreignSendersLogged.size() < maxForeignSendersLogged)
        {
            foreignSendersLogged.add (sender);
            appendLog ("!! ignored datagram from " + sender + " (not the receiver)");
        }

        return false;
    }

    void handleDatagram (const char* data, int size)
    {
        // Logged before parsing, so replies that are not JSON still show in the log.
        const auto text = decodeWireText (data, (size_t) size);
        {
            const juce::ScopedLock sl (lock);
            log.appendReceived ("<< ", text);
        }

        const auto reply = juce::JSON::parse (text);

        if (reply.isVoid())
        {
            appendLog ("!! not JSON - ignored");
            return;
        }

        const auto now = Clock::get().wallMs();
        // Set only for replies that parse as JSON. It is atomic, so isConnected reads it without
        // the lock.
        lastReplyMs = now;

        const juce::ScopedLock sl (lock);
        telemetry.handleReply (reply, now);
    }

    const juce::String host;
    const int port;
    const int numChannels;
    // Starts at 0, so isConnected reports false until the first reply.
    std::atomic<juce::int64> lastReplyMs { 0 };

    juce::CriticalSection lock;
    SscTelemetry telemetry;   // guarded by lock
    ProtocolLog log;          // guarded by lock
};

SennheiserSSCClient::SennheiserSSCClient (const juce::String& hostToUse, int channelCount, int portToUse)
    : state (std::make_shared<State> (hostToUse, portToUse, channelCount))
{
}

SennheiserSSCClient::~SennheiserSSCClient()
{
    stop();
}

juce::String SennheiserSSCClient::getName() const { return "Sennheiser EW-DX"; }

juce::String SennheiserSSCClient::getDeviceLabel() const
{
    const juce::ScopedLock sl (state->lock);
    const auto& deviceName = state->telemetry.getDeviceName();
    return deviceName.isNotEmpty() ? ProtocolLog::deviceLabelText (deviceName) + "  " + state->host : state->host;
}

void SennheiserSSCClient::start()
{
    // The lambda copies the shared_ptr, and that copy is what keeps State alive for the worker.
    if (! worker.isRunning())
        worker.start ([shared = state] (const WorkerThread::Control& control) { shared->run (control); });
}

void SennheiserSSCClient::requestStop()
{
    worker.requestStop();
}

void SennheiserSSCClient::stop()
{
    // After requestStop this only waits, for at most stopTimeoutMs. On a timeout it only logs, and
    // the worker ends by itself on its share of State.
    if (! worker.waitForStop (stopTimeoutMs))
        state->appendLog ("!! worker did not stop in time");
}

bool SennheiserSSCClient::isConnected() const
{
    // True within 5000 ms of the last JSON reply: 4999 ms after it is connected, 5000 ms is not,
    // so a few cycles of about a second each can be missed.
    return Clock::get().wallMs() - state->lastReplyMs.load() < connectedWithinMs;
}

int SennheiserSSCClient::getNumChannels() const { return state->numChannels; }

RfChannelTelemetry SennheiserSSCClient::getChannel (int index) const
{
    const juce::ScopedLock sl (state->lock);
    return state->telemetry.getChannel (index);
}

juce::StringArray SennheiserSSCClient::getLogLines() const
{
    const juce::ScopedLock sl (state->lock);
    return state->log.getLines();
}

std::unique_ptr<RfTelemetrySource> makeSennheiserSSCClient (const juce::String& host, int channelCount, int port)
{
    return std::make_unique<SennheiserSSCClient> (host, channelCount, port);
}

} // namespace Norvane
