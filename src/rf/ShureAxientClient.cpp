/*
 * Keeps a TCP control link to one receiver on a worker thread and turns its framed replies into
 * channel records and a protocol log. State is held by the client and by the worker's lambda
 * through a shared_ptr, so a worker left behind by a timed-out stop still has valid state. The
 * worker connects (host lookup, then a connect made in slices), turns on metering and asks for
 * every parameter, then reads in 200 ms waits and asks again every pollIntervalMs.
 * AxientFrameReader splits the byte stream into bodies, and each body goes to the log and the
 * telemetry under the lock. A socket error or a closed peer drops the link, and the loop
 * reconnects.
 */
#include "rf/ShureAxientClient.h"

#include <atomic>

#include "platform/Clock.h"
#include "platform/HostLookup.h"
#include "platform/TcpStream.h"
#include "rf/AxientFrameReader.h"
#include "rf/AxientTelemetry.h"
#include "rf/ProtocolLog.h"

namespace Norvane
{

/** Everything the worker touches, owned jointly by the client and the worker. */
struct ShureAxientClient::State
{
    // numChannels starts from the limited count and is later replaced by the count that telemetry
    // reports.
    State (const juce::String& hostToUse, int portToUse, int channelCount)
        : host (hostToUse), port (portToUse),
          numChannels (AxientTelemetry::limitChannelCount (channelCount)),
          telemetry (channelCount)
    {
    }

    void appendLog (const juce::String& text)
    {
        const juce::ScopedLock sl (lock);
        log.append (text);
    }

    juce::String endpoint() const { return host + ":" + juce::String (port); }

    void sendCommand (TcpStream& socket, const juce::String& command)
    {
        // Commands are dropped while not connected, which is why run raises the flag before
        // sending its first commands.
        if (! connected)
            return;

        const auto text = "< " + command + " >";
        socket.write (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
        appendLog (">> " + text);
    }

    void handleIncomingData (AxientFrameReader& reader, const char* data, size_t size)
    {
        reader.append (data, size);

        // Each body is handled under its own lock, so the message thread can read between bodies
        // of one large read.
        while (auto body = reader.nextBody())
        {
            if (body->isEmpty())
                continue;

            const juce::ScopedLock sl (lock);
            log.appendReceived ("<< ", "< " + *body + " >");
            telemetry.handleMessage (*body, Clock::get().wallMs());
            // Makes getNumChannels follow whatever channel count the receiver's messages have
            // given telemetry.
            numChannels = telemetry.getNumChannels();
        }

        // The overflow is reported once for each time it happens, after the complete bodies have
        // been handled.
        if (reader.takeOverflow())
            appendLog ("!! receive buffer overflow - dropped "
                       + juce::String ((int) AxientFrameReader::maxPendingBytes) + "+ bytes without a closing '>'");
    }

    /** Connects to the host, or returns null (logged) when that fails. */
    std::unique_ptr<TcpStream> connect (const WorkerThread::Control& control)
    {
        const auto failed = [this]
        {
            appendLog ("[connect FAILED " + endpoint()
                       + " - wrong IP / not on control network / port 2202 closed]");
            return nullptr;
        };

        // May block for as long as the resolver likes; a stop given up on in
        // the meantime finds the flag raised here.
        const auto address = HostLookup::get().resolveIPv4 (host);

        // The lookup may have blocked past a stop's timeout; leaving here logs nothing and touches
        // nothing more.
        if (control.shouldExit())
            return nullptr;

        if (address.isEmpty())
            return failed();

        // In slices, so that a stop is not held up by a host that does not answer.
        auto socket = std::make_unique<TcpStream>();
        // Waits up to connectTimeoutMs in slices of connectSliceMs, checking the exit flag between
        // slices.
        const auto result = socket->connect (address, port, connectTimeoutMs,
                                             [&control] { return control.shouldExit(); }, connectSliceMs);

        // A connect ended by a stop returns null without the failure log.
        if (result == TcpStream::ConnectResult::stopped || control.shouldExit())
            return nullptr;

        return result == TcpStream::ConnectResult::connected ? std::move (socket) : failed();
    }

    void run (const WorkerThread::Control& control)
    {
        std::unique_ptr<TcpStream> socket;
        AxientFrameReader reader;
        juce::int64 lastPollMs = 0;
        juce::HeapBlock<char> buffer ((size_t) readChunkBytes);

        // Clears the flag before closing the socket, so no command is sent on it. With the socket
        // null, the next pass reconnects at once; only a failed connect waits retryDelayMs.
        const auto dropConnection = [&] (const char* why)
        {
            appendLog (why);
            connected = false;
            socket->close();
            socket.reset();
        };

        while (! control.shouldExit())
        {
            if (socket == nullptr)
            {
                socket = connect (control);

                if (control.shouldExit())
                    break;

                if (socket == nullptr)
                {
                    control.wait (retryDelayMs);
                    continue;
                }

                connected = true;
                // Drops any partial frame from the old link so it is not joined with new data.
                reader.reset();
                appendLog ("[connected " + endpoint() + "]");

                // Taken before the poll goes out: once the receiver has it,
                // the next one is already timed from it.
                lastPollMs = Clock::get().wallMs();
                sendCommand (*socket, "SET 0 METER_RATE " + juce::String (meterRateMs));
                sendCommand (*socket, "GET 0 ALL");
            }

            // Waits at most readWaitMs, so the poll check below runs at least that often, and a
            // poll can be up to that much late.
            const int ready = socket->waitUntilReadable (readWaitMs);

            if (control.shouldExit())
                break;

            if (ready < 0)
            {
                dropConnection ("[disconnected - socket error]");
                continue;
            }

            if (ready > 0)
            {
                const int received = socket->read (buffer.get(), readChunkBytes);

                if (received <= 0)
                {
                    dropConnection ("[disconnected - peer closed]");
                    continue;
                }

                handleIncomingData (reader, buffer.get(), (size_t) received);
            }

            const auto now = Clock::get().wallMs();

            // For example, a link made at t = 0 sets lastPollMs to 0, and the first pass at or
            // after t = 3000 sends the next query.
            if (now - lastPollMs >= pollIntervalMs)
            {
                sendCommand (*socket, "GET 0 ALL");
                lastPollMs = now;
            }
        }

        // On exit the worker closes the socket itself, so the client never touches it.
        if (socket != nullptr)
            socket->close();

        connected = false;
    }

    const juce::String host;
    const int port;
    std::atomic<int> numChannels;
    std::atomic<bool> connected { false };

    juce::CriticalSection lock;
    AxientTelemetry telemetry;   // guarded by lock
    ProtocolLog log;             // guarded by lock
};

// The host is trimmed before State receives it. host and port are declared before state, so they
// are already set when State is built from them.
ShureAxientClient::ShureAxientClient (const juce::String& hostToUse, int channelCount, int portToUse)
    : host (hostToUse.trim()),
      port (portToUse),
      state (std::make_shared<State> (host, port, channelCount))
{
}

ShureAxientClient::~ShureAxientClient()
{
    stop();
}

juce::String ShureAxientClient::getName() const { return "Shure Axient Digital"; }

juce::String ShureAxientClient::getDeviceLabel() const
{
    const juce::ScopedLock sl (state->lock);
    const auto& model = state->telemetry.getModel();
    // The model once telemetry knows it, else a fixed name, then "@" and the trimmed host.
    return (model.isEmpty() ? juce::String ("Axient Digital") : ProtocolLog::deviceLabelText (model)) + " @ " + host;
}

void ShureAxientClient::start()
{
    // The lambda's copy of the shared_ptr keeps State alive for as long as the worker runs.
    if (! worker.isRunning())
        worker.start ([shared = state] (const WorkerThread::Control& control) { shared->run (control); });
}

void ShureAxientClient::requestStop()
{
    worker.requestStop();
}

void ShureAxientClient::stop()
{
    if (! worker.waitForStop (stopTimeoutMs))
        state->appendLog ("!! worker did not stop in time");

    // Cleared even when the wait timed out, so isConnected is false as soon as stop returns. A
    // worker still in its lookup then meets the exit flag and never sets it again.
    state->connected = false;
}

bool ShureAxientClient::isConnected() const { return state->connected; }
int ShureAxientClient::getNumChannels() const { return state->numChannels; }

RfChannelTelemetry ShureAxientClient::getChannel (int index) const
{
    const juce::ScopedLock sl (state->lock);
    return state->telemetry.getChannel (index);
}

juce::StringArray ShureAxientClient::getLogLines() const
{
    const juce::ScopedLock sl (state->lock);
    return state->log.getLines();
}

} // namespace Norvane
