#include "phone/PhoneSession.h"

#include "phone/PhoneInput.h"
#include "phone/PhoneMessages.h"
#include "phone/PhonePcm.h"
#include "phone/PhoneSocket.h"
#include "phone/WebSocketFrames.h"
#include "platform/Clock.h"

#include <cmath>

namespace Norvane
{

PhoneSession::PhoneSession (PhoneListenServer& owner, PhoneListenServer::Connection& connectionToRun)
    : server (owner),
      connection (connectionToRun),
      socket (*connectionToRun.socket),
      options (owner.options),
      link (socket),
      pass (link, owner.options.linkRoom),
      audio ((size_t) samplesPerRead),
      pcm ((size_t) samplesPerRead * 2)
{
    outgoing.reserve (pcm.size() + WebSocketFrames::maxHeaderBytes);
}

void PhoneSession::run()
{
    connectedMs = socketClockMs();

    while (! shouldEnd())
    {
        const auto wait = socket.waitReadable (passWaitMs);

        if (wait == PhoneSocket::Wait::failed)
            break;

        // Before this pass sends anything: only the phone can have moved the queue since the last one.
        if (authed && phoneHasStalled())
            break;

        if (wait == PhoneSocket::Wait::ready && ! handleIncomingFrame())
            break;

        // What the desk says goes before audio, so that on a link slower
        // than the stream it is audio that drops, never a page.
        if (authed && ! (watchRate() && publishStateAndChat() && pumpAudio()))
            break;

        pass.endPass();
    }

    if (listenChannel >= 0)
        server.ownership.release (myGeneration, server.onListenChannel);

    if (authed)
        server.chatAllowances.linkClosed (socket.getPeerAddress(), Clock::get().monotonicMs());
}

juce::int64 PhoneSession::SocketLink::nowMs() { return socketClockMs(); }
size_t PhoneSession::SocketLink::queuedBytes() { return socket.queuedOutgoingBytes(); }
bool PhoneSession::SocketLink::isWritable() { return socket.waitWritable (0) == PhoneSocket::Wait::ready; }
double PhoneSession::SocketLink::minRoundTripMs() { return socket.minRoundTripMs(); }

bool PhoneSession::shouldEnd() const
{
    if (! server.isRunning() || server.isStopping() || socket.isShutDown())
        return true;

    return ! authed && socketClockMs() - connectedMs >= options.unpairedLinkMs;
}

bool PhoneSession::phoneHasStalled()
{
    const auto queued = socket.queuedOutgoingBytes();
    const auto now = socketClockMs();

    if (queued == 0 || queued < pass.queuedAfterLastPass())
        lastAcknowledgedMs = now;

    return now - lastAcknowledgedMs >= options.stalledLinkMs;
}

bool PhoneSession::handleIncomingFrame()
{
    WebSocketFrames::ReadLimits limits;
    limits.maxPayload = options.maxFrameBytes;
    limits.maxTextPayload = authed ? options.maxFrameBytes : options.maxUnpairedTextBytes;
    limits.waitMs = options.frameWaitMs;

    switch (WebSocketFrames::read (socket, incoming, limits))
    {
        case WebSocketFrames::readFailed:
        case WebSocketFrames::opClose:
            return false;

        case WebSocketFrames::opPing:
            return sendFrame (WebSocketFrames::opPong, nullptr, 0);

        case WebSocketFrames::opText:
            if (! PhoneInput::isValidUtf8 (incoming.data(), incoming.size()))
                return false;

            return handleMessage (PhoneInput::parseMessage (incoming));

        default:
            return true;
    }
}

bool PhoneSession::handleMessage (const juce::var& message)
{
    const auto type = message.getProperty ("type", {}).toString();

    if (type == "auth")
        return handleAuth (message);

    if (! authed)
        return true;

    if (type == "select")
    {
        const auto channel = PhoneInput::selectedChannel (message);

        if (! channel.has_value())
            return true;

        listenChannel = *channel;
        myGeneration = server.ownership.select (listenChannel, server.onListenChannel);
        return sendFormat();
    }

    // A line beyond the phone's allowance is dropped without an answer.
    if (type == "chat" && server.chatAllowances.take (socket.getPeerAddress(), Clock::get().monotonicMs()))
        server.postChat (PhoneInput::phoneName (message.getProperty ("from", {})),
                         PhoneInput::phoneText (message.getProperty ("text", {})),
                         false);

    return true;
}

bool PhoneSession::handleAuth (const juce::var& message)
{
    const auto address = socket.getPeerAddress();
    const auto now = Clock::get().monotonicMs();

    if (server.throttle.isLocked (address, now))
    {
        sendAnswer (PhoneMessages::authFail);
        return false;
    }

    const auto code = message.getProperty ("code", {}).toString().trim();

    if (code != server.pairingCode)
    {
        server.throttle.recordFailure (address, code, now);
        sendAnswer (PhoneMessages::authFail);
        return false;
    }

    server.throttle.recordSuccess (address);

    if (! server.notePaired (connection))
        return false;

    // From the first pairing on; a repeated auth does not restart the count.
    if (! authed)
    {
        lastAcknowledgedMs = socketClockMs();
        server.chatAllowances.linkOpened (address, now);
    }

    authed = true;
    return sendAnswer (PhoneMessages::authOk) && sendFormat();
}

bool PhoneSession::pumpAudio()
{
    if (listenChannel < 0 || ! server.readAudio)
        return true;

    for (int read = 0; read < maxReadsPerPass; ++read)
    {
        auto n = server.ownership.read (myGeneration, server.readAudio, audio.data(), samplesPerRead);

        if (n < 1)
            break;

        n = juce::jmin (n, samplesPerRead);
        const auto payloadBytes = (size_t) n * 2;

        // Samples already taken from the ring are dropped as a whole frame
        // when the phone lags: it then hears a gap, not a torn stream. Audio
        // stops at the link's room, below the text limit, so a chat line or
        // a page that comes next waits behind about half a second of what
        // this link drains.
        if (pass.mayQueueAudio (WebSocketFrames::frameBytes (payloadBytes)))
        {
            PhonePcm::convert (audio.data(), n, pcm.data());

            if (! sendFrame (WebSocketFrames::opBinary, pcm.data(), payloadBytes))
                return false;
        }

        if (n < samplesPerRead)
            break;
    }

    return true;
}

bool PhoneSession::watchRate()
{
    if (! server.getSampleRate)
        return true;

    const auto rate = server.getSampleRate();

    if (std::isfinite (rate) && rate > 0.0 && std::abs (rate - lastRate) > 1.0)
        return sendFormat();

    return true;
}

bool PhoneSession::publishStateAndChat()
{
    if (pass.takeStateTurn())
    {
        const auto names = server.getChannelNames ? server.getChannelNames() : juce::StringArray();
        const auto levels = server.getLevels ? server.getLevels() : juce::Array<float>();

        if (! sendAnswer (PhoneMessages::state (names, levels)))
            return false;
    }

    // New lines are fetched once the last fetch has gone out, so a page
    // posted while a long log goes out follows the log.
    if (nextChat == pendingChat.size() && server.chatLog.latestId() > lastChatSeq)
    {
        pendingChat = server.getChatSince (lastChatSeq);
        nextChat = 0;

        if (pendingChat.empty())
            return true;

        lastChatSeq = pendingChat.back().id;
    }

    // A long log goes out in pieces as the text limit lets them queue.
    while (nextChat < pendingChat.size() && pass.mayQueueChat())
        if (! sendAnswer (PhoneMessages::chat (pendingChat, nextChat)))
            return false;

    return true;
}

bool PhoneSession::sendFormat()
{
    auto rate = server.getSampleRate ? server.getSampleRate() : 48000.0;

    if (! std::isfinite (rate))
        rate = 0.0;

    lastRate = rate;
    pass.setStreamBytesPerSecond (2.0 * PhoneMessages::announcedRate (rate));
    return sendAnswer (PhoneMessages::format (rate));
}

bool PhoneSession::sendAnswer (std::string_view text)
{
    return sendFrame (WebSocketFrames::opText, text.data(), text.size());
}

bool PhoneSession::sendFrame (int opcode, const void* data, size_t numBytes)
{
    outgoing.clear();
    WebSocketFrames::append (outgoing, opcode, data, numBytes);

    // Counted whole: a frame that fails half-way ends the link anyway.
    pass.wrote (outgoing.size());
    return socket.sendAll (outgoing.data(), outgoing.size(), options.sendDeadlineMs);
}

} // namespace Norvane
