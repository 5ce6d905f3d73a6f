#include "rf/ShureAxientClient.h"

#include <memory>

#include "platform/Clock.h"

namespace Norvane
{

ShureAxientClient::ShureAxientClient (const juce::String& hostToUse, int channelCount, int portToUse)
    : juce::Thread ("ShureAxient"),
      host (hostToUse.trim()),
      port (portToUse),
      numChannels (AxientTelemetry::limitChannelCount (channelCount)),
      telemetry (channelCount)
{
}

ShureAxientClient::~ShureAxientClient()
{
    stop();
}

juce::String ShureAxientClient::getName() const { return "Shure Axient Digital"; }

juce::String ShureAxientClient::getDeviceLabel() const
{
    const juce::ScopedLock sl (lock);
    const auto& model = telemetry.getModel();
    return (model.isEmpty() ? juce::String ("Axient Digital") : model) + " @ " + host;
}

void ShureAxientClient::start()
{
    if (! isThreadRunning())
        startThread();
}

void ShureAxientClient::requestStop()
{
    signalThreadShouldExit();
    notify();
}

void ShureAxientClient::stop()
{
    requestStop();

    if (! stopThread (stopTimeoutMs))
        appendLog ("!! worker did not stop in time");

    connected = false;
}

bool ShureAxientClient::isConnected() const { return connected; }
int ShureAxientClient::getNumChannels() const { return numChannels; }

RfChannelTelemetry ShureAxientClient::getChannel (int index) const
{
    const juce::ScopedLock sl (lock);
    return telemetry.getChannel (index);
}

juce::StringArray ShureAxientClient::getLogLines() const
{
    const juce::ScopedLock sl (lock);
    return log.getLines();
}

void ShureAxientClient::appendLog (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    log.append (text);
}

juce::String ShureAxientClient::endpoint() const
{
    return host + ":" + juce::String (port);
}

void ShureAxientClient::sendCommand (juce::StreamingSocket& socket, const juce::String& command)
{
    if (! connected)
        return;

    const auto text = "< " + command + " >";
    socket.write (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    appendLog (">> " + text);
}

void ShureAxientClient::sendInitialCommands (juce::StreamingSocket& socket)
{
    sendCommand (socket, "SET 0 METER_RATE " + juce::String (meterRateMs));
    sendCommand (socket, "GET 0 ALL");
}

void ShureAxientClient::handleIncomingData (const char* data, size_t size)
{
    reader.append (data, size);

    while (auto body = reader.nextBody())
    {
        if (body->isEmpty())
            continue;

        const juce::ScopedLock sl (lock);
        log.append ("<< < " + *body + " >");
        telemetry.handleMessage (*body, Clock::get().wallMs());
        numChannels = telemetry.getNumChannels();
    }

    if (reader.takeOverflow())
        appendLog ("!! receive buffer overflow - dropped "
                   + juce::String ((int) AxientFrameReader::maxPendingBytes) + "+ bytes without a closing '>'");
}

void ShureAxientClient::run()
{
    std::unique_ptr<juce::StreamingSocket> socket;
    juce::int64 lastPollMs = 0;
    juce::HeapBlock<char> buffer ((size_t) readChunkBytes);

    const auto dropConnection = [&] (const char* why)
    {
        appendLog (why);
        connected = false;
        socket->close();
        socket.reset();
    };

    while (! threadShouldExit())
    {
        if (socket == nullptr)
        {
            auto attempt = std::make_unique<juce::StreamingSocket>();
            const bool ok = attempt->connect (host, port, connectTimeoutMs);

            if (threadShouldExit())
                break;

            if (! ok)
            {
                appendLog ("[connect FAILED " + endpoint()
                           + " - wrong IP / not on control network / port 2202 closed]");
                wait (retryDelayMs);
                continue;
            }

            socket = std::move (attempt);
            connected = true;
            reader.reset();
            appendLog ("[connected " + endpoint() + "]");
            sendInitialCommands (*socket);
            lastPollMs = Clock::get().wallMs();
        }

        const int ready = socket->isConnected() ? socket->waitUntilReady (true, readWaitMs) : -1;

        if (threadShouldExit())
            break;

        if (ready < 0)
        {
            dropConnection ("[disconnected - socket error]");
            continue;
        }

        if (ready > 0)
        {
            const int received = socket->read (buffer.get(), readChunkBytes, false);

            if (received <= 0)
            {
                dropConnection ("[disconnected - peer closed]");
                continue;
            }

            handleIncomingData (buffer.get(), (size_t) received);
        }

        const auto now = Clock::get().wallMs();

        if (now - lastPollMs >= pollIntervalMs)
        {
            sendCommand (*socket, "GET 0 ALL");
            lastPollMs = now;
        }
    }

    if (socket != nullptr)
        socket->close();

    connected = false;
}

} // namespace Norvane
