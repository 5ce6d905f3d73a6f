/*
 * Runs a fixed script over loopback TCP for a test. The constructor binds and listens, then starts
 * a thread in run() that accepts one connection at a time and hands it to serve, which plays the
 * steps, drains what the peer sends, and then either half-closes or stays silent. The destructor
 * and that thread share only the atomic quit flag; every wait polls for at most 20 ms or sleeps
 * for at most 5 ms, so join returns soon after quit is set.
 */
#include "support/ScriptedTcpHost.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Norvane::Testing
{

ScriptedTcpHost::ScriptedTcpHost (const juce::String& addressToUse, int portToUse, Script scriptToPlay)
    : address (addressToUse),
      script (std::move (scriptToPlay)),
      listener (bindLoopback (SOCK_STREAM, addressToUse, portToUse))
{
    // If binding or listen fails, no thread starts, isListening is false and port stays 0.
    if (! listener.isValid() || ::listen (listener.get(), 64) != 0)
    {
        listener.reset();
        return;
    }

    // Reads back the real port, which matters when 0 asked for a free one.
    port = boundPort (listener.get());
    thread = std::thread ([this] { run(); });
}

ScriptedTcpHost::~ScriptedTcpHost()
{
    quit = true;

    if (thread.joinable())
        thread.join();
}

std::vector<std::unique_ptr<ScriptedTcpHost>> ScriptedTcpHost::onOnePort (const std::vector<std::pair<int, Script>>& hosts)
{
    // The first host takes a free port, and each later host binds that port on its own address.
    // The port may already be taken there, so the whole set is built again, up to 20 times; the
    // hosts of a failed try are destroyed when made goes out of scope. An empty list returns empty
    // at once.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        std::vector<std::unique_ptr<ScriptedTcpHost>> made;
        int sharedPort = 0;

        for (const auto& [number, hostScript] : hosts)
        {
            auto host = std::make_unique<ScriptedTcpHost> ("127.0.0." + juce::String (number), sharedPort, hostScript);

            if (! host->isListening())
                break;

            sharedPort = host->getPort();
            made.push_back (std::move (host));
        }

        if (made.size() == hosts.size())
            return made;
    }

    return {};
}

// Sleeps in steps of at most 5 ms so quit cuts it short; false means the host is stopping. pause
// (0) returns at once.
bool ScriptedTcpHost::pause (int milliseconds) const
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (quit)
            return false;

        juce::Thread::sleep (juce::jmin (5, milliseconds));
    }

    return ! quit;
}

void ScriptedTcpHost::run()
{
    while (! quit)
    {
        pollfd ready { listener.get(), POLLIN, 0 };

        // The 20 ms poll lets the loop see quit while no one connects.
        if (::poll (&ready, 1, 20) <= 0)
            continue;

        const int client = ::accept (listener.get(), nullptr, nullptr);

        if (client < 0)
            continue;

        // Counted on accept, before the script runs.
        ++connections;
        serve (client);
        ::close (client);
    }
}

void ScriptedTcpHost::serve (int client)
{
    char discard[512];

    // Reads only what has already arrived, without waiting; false means the peer closed or the
    // read failed, which ends the script early.
    const auto drain = [&]
    {
        pollfd fd { client, POLLIN, 0 };

        while (::poll (&fd, 1, 0) > 0)
            if (::recv (client, discard, sizeof (discard), 0) <= 0)
                return false;

        return true;
    };

    for (const auto& step : script.steps)
    {
        if (! pause (step.pauseMs) || ! drain())
            return;

        // A step with no bytes is a pause only.
        if (! step.bytes.empty() && ! writeAll (client, step.bytes.data(), step.bytes.size()))
            return;
    }

    if (script.closeAfter)
    {
        // A close with the peer's request still unread would answer with a
        // reset, which may throw away the reply before the peer reads it.
        // Half-close and take what the peer still sends until it goes.
        ::shutdown (client, SHUT_WR);

        // Waits up to closeDrainMs in 20 ms polls, and stops as soon as the peer closes.
        for (int waited = 0; waited < closeDrainMs && ! quit; waited += 20)
        {
            pollfd fd { client, POLLIN, 0 };

            if (::poll (&fd, 1, 20) > 0 && ::recv (client, discard, sizeof (discard), 0) <= 0)
                return;
        }

        return;
    }

    // Silent from here on, until the peer goes.
    while (! quit)
    {
        pollfd fd { client, POLLIN, 0 };

        // Holds the connection until the peer closes or the host quits.
        if (::poll (&fd, 1, 20) > 0 && ::recv (client, discard, sizeof (discard), 0) <= 0)
            return;
    }
}

} // namespace Norvane::Testing
