#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "support/LoopbackSockets.h"

namespace Norvane::Testing
{

/** A loopback TCP port whose connects hang: it listens but never accepts,
    and its backlog is already full, so the system drops new connection
    requests and a client's connect runs into its own time-out. */
class StalledTcpListener final
{
public:
    explicit StalledTcpListener (const juce::String& address = "127.0.0.1");

    bool isStalled() const noexcept { return stalled; }
    int getPort() const noexcept { return port; }
    const juce::String& getAddress() const noexcept { return address; }

private:
    const juce::String address;
    ScopedSocket listener;
    std::vector<ScopedSocket> fillers;
    int port = 0;
    bool stalled = false;
};

} // namespace Norvane::Testing
