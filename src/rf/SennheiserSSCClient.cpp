#include "rf/SennheiserSSCClient.h"

#if JUCE_WINDOWS
 #include <winsock2.h>
 #include <ws2tcpip.h>
#else
 #include <arpa/inet.h>
 #include <netdb.h>
 #include <sys/socket.h>
#endif

#include "platform/Clock.h"
#include "rf/SscQueries.h"
#include "rf/WireText.h"

namespace Norvane
{
namespace
{
    /** The dotted IPv4 address that datagrams to `host` go to, as the socket
        layer reports senders; empty when the name does not resolve. */
    juce::String resolveIPv4 (const juce::String& host)
    {
        addrinfo hints {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;

        addrinfo* info = nullptr;

        if (getaddrinfo (host.toRawUTF8(), nullptr, &hints, &info) != 0 || info == nullptr)
            return {};

        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*> (info->ai_addr);
        const bool ok = inet_ntop (AF_INET, &address->sin_addr, text, sizeof (text)) != nullptr;
        freeaddrinfo (info);

        return ok ? juce::String (text) : juce::String();
    }
}

SennheiserSSCClient::SennheiserSSCClient (const juce::String& hostToUse, int channelCount, int portToUse)
    : juce::Thread ("SennheiserSSC"),
      host (hostToUse),
      port (portToUse),
      numChannels (SscTelemetry::limitChannelCount (channelCount)),
      telemetry (channelCount)
{
}

SennheiserSSCClient::~SennheiserSSCClient()
{
    stop();
}

juce::String SennheiserSSCClient::getName() const { return "Sennheiser EW-DX"; }

juce::String SennheiserSSCClient::getDeviceLabel() const
{
    const juce::ScopedLock sl (lock);
    const auto& deviceName = telemetry.getDeviceName();
    return deviceName.isNotEmpty() ? deviceName + "  " + host : host;
}

void SennheiserSSCClient::start()
{
    if (! isThreadRunning())
        startThread();
}

void SennheiserSSCClient::requestStop()
{
    signalThreadShouldExit();
    notify();
}

void SennheiserSSCClient::stop()
{
    requestStop();

    if (! stopThread (stopTimeoutMs))
        appendLog ("!! worker did not stop in time");
}

bool SennheiserSSCClient::isConnected() const
{
    return Clock::get().wallMs() - lastReplyMs.load() < connectedWithinMs;
}

int SennheiserSSCClient::getNumChannels() const { return numChannels; }

RfChannelTelemetry SennheiserSSCClient::getChannel (int index) const
{
    const juce::ScopedLock sl (lock);
    return telemetry.getChannel (index);
}

juce::StringArray SennheiserSSCClient::getLogLines() const
{
    const juce::ScopedLock sl (lock);
    return log.getLines();
}

void SennheiserSSCClient::appendLog (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    log.append (text);
}

void SennheiserSSCClient::run()
{
    juce::DatagramSocket socket (false);

    if (! socket.bindToPort (0))
    {
        appendLog ("!! could not bind a UDP port");
        return;
    }

    appendLog ("polling " + host + ":" + juce::String (port) + " (SSC/UDP)");
    receiverAddress = resolveIPv4 (host);

    for (int cycle = 0; ! threadShouldExit(); ++cycle)
    {
        sendCycle (socket, cycle);
        receiveFor (socket, receiveWindowMs);
    }

    socket.shutdown();
}

void SennheiserSSCClient::sendCycle (juce::DatagramSocket& socket, int cycle)
{
    const auto send = [&] (const juce::String& query)
    {
        socket.write (host, port, query.toRawUTF8(), (int) query.getNumBytesAsUTF8());
    };

    send (SscQueries::device());

    for (int n = 1; n <= numChannels; ++n)
    {
        send (SscQueries::channel (n));

        if (cycle % transmitterQueryEvery == 0)
            send (SscQueries::transmitter (n));
    }
}

void SennheiserSSCClient::receiveFor (juce::DatagramSocket& socket, int milliseconds)
{
    // One byte more than any reply may have, to tell an oversized datagram
    // (cut short by the socket) from one that fits.
    char buffer[SscQueries::maxReplyBytes + 1];
    const auto windowStart = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit() && juce::Time::getMillisecondCounterHiRes() - windowStart < milliseconds)
    {
        const int ready = socket.waitUntilReady (true, readWaitMs);

        if (ready < 0)
            wait (readWaitMs);   // keeps a failing socket from spinning

        if (ready <= 0)
            continue;

        juce::String senderAddress;
        int senderPort = 0;
        const int received = socket.read (buffer, (int) sizeof (buffer), false, senderAddress, senderPort);

        if (received <= 0 || ! acceptSender (senderAddress, senderPort))
            continue;

        if (received > SscQueries::maxReplyBytes)
        {
            appendLog ("!! oversized datagram ignored (more than "
                       + juce::String (SscQueries::maxReplyBytes) + " bytes)");
            continue;
        }

        handleDatagram (buffer, received);
    }
}

bool SennheiserSSCClient::acceptSender (const juce::String& address, int senderPort)
{
    if (senderPort == port && address.isNotEmpty() && address == receiverAddress)
        return true;

    const auto sender = address + ":" + juce::String (senderPort);

    if (! foreignSendersLogged.contains (sender) && foreignSendersLogged.size() < maxForeignSendersLogged)
    {
        foreignSendersLogged.add (sender);
        appendLog ("!! ignored datagram from " + sender + " (not the receiver)");
    }

    return false;
}

void SennheiserSSCClient::handleDatagram (const char* data, int size)
{
    const auto text = decodeWireText (data, (size_t) size);
    appendLog ("<< " + text.substring (0, loggedReplyChars));

    const auto reply = juce::JSON::parse (text);

    if (reply.isVoid())
    {
        appendLog ("!! not JSON - ignored");
        return;
    }

    const auto now = Clock::get().wallMs();
    lastReplyMs = now;

    const juce::ScopedLock sl (lock);
    telemetry.handleReply (reply, now);
}

std::unique_ptr<RfTelemetrySource> makeSennheiserSSCClient (const juce::String& host, int channelCount, int port)
{
    return std::make_unique<SennheiserSSCClient> (host, channelCount, port);
}

} // namespace Norvane
