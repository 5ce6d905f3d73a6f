#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "phone/PhoneLinkPass.h"
#include "phone/PhoneListenServer.h"

namespace Norvane
{

/** The protocol of one phone link after the WebSocket handshake: pairing,
    channel choice, the audio stream, labels and levels every 350 ms, chat.
    Lives on its connection's thread for as long as the link does.

    Each pass sends what the desk says before audio. Answers (authok,
    authfail, format, pong) always go out whole, or the link ends when the
    phone takes none of a started frame within the send deadline. What may
    queue for the phone beyond that is bounded in time, not bytes: the
    link's room (PhoneLinkRoom) follows what this phone acknowledges per
    second, and the pass asks it through PhoneLinkPass, which also marks
    the passes in which the room, not the desk, was the limit. A due state
    goes first, at most once in its interval and only while less than the
    room is queued; then new chat, in pieces of whole lines (no message is longer than PhoneMessages::maxPayloadBytes), while
    less than the wider text room is queued, so chat may pass a due state.
    Audio comes last, each frame only when it fits in the room; otherwise
    frames taken from the ring are skipped whole. On a link slower than the
    stream the phone hears gaps, while a page waits behind about half a
    second of what the link drains; a fast link with a long or lossy round
    trip keeps in flight what that trip needs, and the stream whole.

    A paired link whose phone acknowledges nothing of what is queued for it
    (gone without a word, a frozen tab, a suspended browser) ends after
    stalledLinkMs, so it holds no place for longer. A phone on slow Wi-Fi
    still acknowledges, and stays. */
class PhoneSession final
{
public:
    static constexpr int passWaitMs = 10;
    static constexpr int maxReadsPerPass = 8;
    static constexpr int samplesPerRead = 4096;

    PhoneSession (PhoneListenServer& server, PhoneListenServer::Connection& connection);

    /** Returns when the link ends; the channel this link owns is released. */
    void run();

private:
    bool handleIncomingFrame();
    bool handleMessage (const juce::var& message);
    bool handleAuth (const juce::var& message);
    bool pumpAudio();
    bool watchRate();
    bool publishStateAndChat();

    bool sendFormat();
    bool sendAnswer (std::string_view text);
    bool sendFrame (int opcode, const void* data, size_t numBytes);
    bool shouldEnd() const;
    bool phoneHasStalled();

    PhoneListenServer& server;
    PhoneListenServer::Connection& connection;
    PhoneSocket& socket;
    const PhoneServerOptions& options;

    bool authed = false;
    int listenChannel = -1;
    int myGeneration = 0;
    juce::int64 connectedMs = 0;
    double lastRate = 0.0;
    juce::int64 lastChatSeq = 0;
    std::vector<ChatMessage> pendingChat;   // fetched, from nextChat on not yet sent
    size_t nextChat = 0;

    juce::int64 lastAcknowledgedMs = 0;

    struct SocketLink final : PhoneLinkPass::Link
    {
        explicit SocketLink (PhoneSocket& s) noexcept : socket (s) {}

        juce::int64 nowMs() override;
        size_t queuedBytes() override;
        bool isWritable() override;
        double minRoundTripMs() override;

        PhoneSocket& socket;
    };

    SocketLink link;
    PhoneLinkPass pass;

    std::vector<float> audio;
    std::vector<std::uint8_t> pcm;
    std::vector<std::uint8_t> incoming;
    std::vector<std::uint8_t> outgoing;
};

} // namespace Norvane
