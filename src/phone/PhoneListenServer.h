#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "phone/ChatAllowances.h"
#include "phone/ChatLog.h"
#include "phone/PairingThrottle.h"
#include "phone/PhoneChannelOwnership.h"
#include "phone/PhoneServerOptions.h"

namespace Norvane
{

class PhoneSocket;

/** The desk's server for phones: any HTTP request gets the phone page, a
    WebSocket upgrade becomes a phone link (pairing, the chosen channel as
    16-bit PCM, labels and levels, chat).

    The accept loop runs on a thread of its own; each connection runs on a
    thread of its own too. The server owns and joins them all: stop shuts the
    listener and every connection's socket and waits for each thread, so no
    connection outlives the server or calls a hook after stop has returned.
    No thread is ever killed: every step of the accept loop is bounded (a
    100 ms wait, a non-blocking accept, a short back-off), so joining it
    takes no longer than one of them.

    The hooks are the desk's and are called on connection threads; set them
    before start and leave them alone while the server runs. start, stop and
    the destructor belong to the message thread; postChat and the chat
    readers may be called from any thread. */
class PhoneListenServer final
{
public:
    static constexpr int defaultPort = 8732;

    explicit PhoneListenServer (int port = defaultPort, PhoneServerOptions options = {});
    ~PhoneListenServer();

    // hooks, called on connection threads
    std::function<juce::StringArray()> getChannelNames;
    std::function<juce::Array<float>()> getLevels;
    std::function<void (int)> onListenChannel;
    std::function<int (float*, int)> readAudio;
    std::function<double()> getSampleRate;

    /** Binds and starts accepting with a new pairing code; false when the
        port cannot be had. True at once when already running. */
    bool start();

    /** Stops accepting, ends every connection and waits for them. */
    void stop();

    bool isRunning() const noexcept { return running.load(); }

    /** The port bound by the current or last run (the chosen one when the
        constructor asked for 0), else the configured port. */
    int getPort() const noexcept { return port.load(); }

    /** The code of the current or last run; empty before the first start. */
    juce::String getPairingCode() const { return pairingCode; }

    /** "select" messages accepted since the last start. */
    int getSelectGeneration() const noexcept { return ownership.latestGeneration(); }

    int getActiveConnections() const noexcept { return activeConnections.load(); }
    int getUnpairedConnections() const noexcept { return unpairedConnections.load(); }

    void postChat (const juce::String& from, const juce::String& text, bool flash) { chatLog.post (from, text, flash); }
    std::vector<ChatMessage> getChatSince (juce::int64 lastSeenId) const { return chatLog.since (lastSeenId); }
    std::vector<ChatMessage> getDeskChatSince (juce::int64 lastSeenId) const { return chatLog.deskSince (lastSeenId); }

private:
    friend class PhoneSession;

    enum class Standing { unpaired, paired, evicted };

    struct Connection
    {
        std::shared_ptr<PhoneSocket> socket;
        std::thread thread;
        std::atomic<bool> finished { false };
        std::atomic<Standing> standing { Standing::unpaired };   // changes once, from unpaired
    };

    void acceptLoop();
    void admit (std::unique_ptr<PhoneSocket> socket);
    void makeRoomForUnpaired();
    void reapFinishedConnections();
    void handleConnection (Connection& connection);
    std::string readRequest (PhoneSocket& socket);
    void sendPage (PhoneSocket& socket);
    /** False when the connection was evicted meanwhile and must end. */
    bool notePaired (Connection& connection);
    bool isStopping() const noexcept { return stopping.load(); }

    const int configuredPort;
    const PhoneServerOptions options;

    std::unique_ptr<PhoneSocket> listener;
    std::thread acceptThread;
    std::atomic<bool> running { false };
    std::atomic<bool> stopping { false };
    std::atomic<int> port;
    std::atomic<int> activeConnections { 0 };
    std::atomic<int> unpairedConnections { 0 };
    juce::String pairingCode;   // written by start only, while no connection exists

    std::mutex connectionsLock;
    std::list<std::unique_ptr<Connection>> connections;

    PhoneChannelOwnership ownership;
    PairingThrottle throttle;
    ChatAllowances chatAllowances;
    ChatLog chatLog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhoneListenServer)
};

} // namespace Norvane
