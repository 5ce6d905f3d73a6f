#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackSockets.h"

namespace Norvane::Testing
{

/** A loopback TCP host that plays the same script to every connection: a
    series of pauses and writes, then it either closes or keeps the
    connection open (silent) until the peer goes. What the peer sends is read
    and ignored. Connections are served one after another. */
class ScriptedTcpHost final
{
public:
    struct Step
    {
        int pauseMs;
        std::string bytes;
    };

    struct Script
    {
        std::vector<Step> steps;
        bool closeAfter = false;
    };

    /** A script that answers at once with those bytes and keeps the line open. */
    static Script answering (std::string bytes) { return { { { 0, std::move (bytes) } }, false }; }

    /** Listens on address:port at once (port 0 picks a free one). */
    ScriptedTcpHost (const juce::String& address, int port, Script script);
    ~ScriptedTcpHost();

    bool isListening() const noexcept { return listener.isValid(); }
    int getPort() const noexcept { return port; }
    const juce::String& getAddress() const noexcept { return address; }
    int connectionCount() const noexcept { return connections.load(); }

    /** Hosts on 127.0.0.x for each entry (host number, script), all on one
        port, as a sweep probes one port; empty when no common port could be
        had after a few tries. */
    static std::vector<std::unique_ptr<ScriptedTcpHost>> onOnePort (const std::vector<std::pair<int, Script>>& hosts);

private:
    void run();
    void serve (int client);
    bool pause (int milliseconds) const;

    const juce::String address;
    /** How long a closing host waits for the peer to go after its last write. */
    static constexpr int closeDrainMs = 2000;

    const Script script;
    ScopedSocket listener;
    int port = 0;
    std::atomic<int> connections { 0 };
    std::atomic<bool> quit { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (ScriptedTcpHost)
};

} // namespace Norvane::Testing
