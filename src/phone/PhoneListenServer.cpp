/*
 * Serves phones from one listening socket: start binds it, draws a pairing code and runs an accept
 * loop that reaps ended links and hands each new socket to admit, which caps total and unpaired
 * links and starts a thread per link. That thread reads one HTTP request and answers with the
 * page, a refusal, or a WebSocket upgrade that runs a PhoneSession. The connections list under
 * connectionsLock and the atomic counters are shared with stop, and each link sets finished as its
 * last step so it can then be joined.
 */
#include "phone/PhoneListenServer.h"

#include <TavixResources.h>

#include "phone/PhoneHttp.h"
#include "phone/PhoneSession.h"
#include "phone/PhoneSocket.h"

#include <algorithm>
#include <system_error>

namespace Norvane
{
namespace
{
    // Bounds each accept wait, so stop waits about this long for the loop and ended links are
    // reaped at least this often.
    constexpr int acceptPollMs = 100;
    // How long sendPage keeps reading after its answer, waiting for the peer to close.
    constexpr int lingerAfterPageMs = 500;
}

PhoneListenServer::PhoneListenServer (int portToUse, PhoneServerOptions optionsToUse)
    : configuredPort (portToUse),
      options (std::move (optionsToUse)),
      port (portToUse),
      throttle (options.pairing),
      chatAllowances (options.chatLines)
{
}

PhoneListenServer::~PhoneListenServer()
{
    stop();
}

bool PhoneListenServer::start()
{
    if (running.load())
        return true;

    // An accept loop of an earlier run that ended by itself is still joinable.
    if (acceptThread.joinable())
        acceptThread.join();

    listener = PhoneSocket::listenOn (configuredPort, options.bindAddress);

    if (listener == nullptr)
        return false;

    port.store (listener->getLocalPort());
    // The code just ended is retired before the draw, so a new code is never
    // one that returning phones still send by themselves.
    throttle.startRun (pairingCode);
    pairingCode = drawPairingCode ([this] (const juce::String& code) { return throttle.isRetired (code); });
    ownership.reset();
    // stopping is cleared before the thread starts, since acceptLoop leaves as soon as it sees it
    // set.
    stopping.store (false);
    running.store (true);

    try
    {
        acceptThread = std::thread ([this] { acceptLoop(); });
    }
    catch (const std::system_error&)
    {
        // Without a thread the run is undone and the listener closed, so a later start begins
        // afresh.
        running.store (false);
        listener.reset();
        return false;
    }

    return true;
}

void PhoneListenServer::stop()
{
    // stopping is set first, so every loop that polls it winds down within one bounded wait.
    stopping.store (true);
    running.store (false);

    if (listener != nullptr)
        listener->shutDown();

    // The accept loop is joined before the list is taken, so admit cannot add a link after the
    // swap.
    if (acceptThread.joinable())
        acceptThread.join();

    std::list<std::unique_ptr<Connection>> ending;

    {
        const std::lock_guard<std::mutex> guard (connectionsLock);
        ending.swap (connections);
    }

    // Every socket is shut before the first join, so no link waits for another's join before its
    // own socket is shut.
    for (auto& connection : ending)
        connection->socket->shutDown();

    for (auto& connection : ending)
        if (connection->thread.joinable())
            connection->thread.join();

    listener.reset();
}

void PhoneListenServer::acceptLoop()
{
    juce::Thread::setCurrentThreadName ("PhoneListenServer");

    while (! isStopping())
    {
        // Runs once per wait, so ended links are joined within about acceptPollMs.
        reapFinishedConnections();

        const auto wait = listener->waitReadable (acceptPollMs);

        if (isStopping())
            break;

        if (wait == PhoneSocket::Wait::timedOut)
            continue;

        auto socket = wait == PhoneSocket::Wait::ready ? listener->acceptPending() : nullptr;

        if (socket != nullptr)
            admit (std::move (socket));
        else if (wait == PhoneSocket::Wait::failed || listener->lastAcceptFailed())
            juce::Thread::sleep (options.acceptBackoffMs);   // out of descriptors and the like: no spinning
    }

    running.store (false);
}

void PhoneListenServer::admit (std::unique_ptr<PhoneSocket> socket)
{
    // Over the limit the socket closes here, before anything is read from it.
    if (activeConnections.load() >= options.maxConnections)
        return;

    // A device that holds every unpaired slot must not keep the next phone
    // out: the newcomer takes the place of the link that has waited longest.
    makeRoomForUnpaired();

    // Both counters rise before the thread starts, because the thread lowers them as it ends.
    ++activeConnections;
    ++unpairedConnections;

    auto connection = std::make_unique<Connection>();
    connection->socket = std::move (socket);
    auto& admitted = *connection;

    const std::lock_guard<std::mutex> guard (connectionsLock);

    try
    {
        admitted.thread = std::thread ([this, &admitted] { handleConnection (admitted); });
        connections.push_back (std::move (connection));
    }
    catch (const std::system_error&)
    {
        // No thread started, so nothing else lowers the counters; the Connection and its socket
        // are freed as the local pointer goes.
        --activeConnections;
        --unpairedConnections;
    }
}

void PhoneListenServer::makeRoomForUnpaired()
{
    const std::lock_guard<std::mutex> guard (connectionsLock);

    // Links already evicted but still ending hold no place.
    const auto waiting = std::count_if (connections.begin(), connections.end(), [] (const auto& connection)
    {
        return ! connection->finished.load() && connection->standing.load() == Standing::unpaired;
    });

    // With a maxUnpaired of 4 and four links waiting, the oldest is evicted and the newcomer makes
    // four again.
    if (waiting < options.maxUnpaired)
        return;

    for (auto& connection : connections)   // oldest first
    {
        auto expected = Standing::unpaired;

        // The exchange wins only against unpaired, so a link pairing at the same moment through
        // notePaired keeps its place and the next is tried; the evicted link lowers the unpaired
        // count itself when it ends.
        if (! connection->finished.load()
            && connection->standing.compare_exchange_strong (expected, Standing::evicted))
        {
            connection->socket->shutDown();
            return;
        }
    }
}

void PhoneListenServer::reapFinishedConnections()
{
    std::list<std::unique_ptr<Connection>> finished;

    {
        const std::lock_guard<std::mutex> guard (connectionsLock);

        // Finished links are spliced out under the lock and joined after it is released; each
        // Connection is freed with the local list.
        for (auto it = connections.begin(); it != connections.end();)
        {
            if ((*it)->finished.load())
            {
                auto next = std::next (it);
                finished.splice (finished.end(), connections, it);
                it = next;
            }
            else
            {
                ++it;
            }
        }
    }

    for (auto& connection : finished)
        connection->thread.join();
}

void PhoneListenServer::handleConnection (Connection& connection)
{
    auto& socket = *connection.socket;

    // An empty request, from a timeout, a failure or a stop, gets no answer.
    const auto request = readRequest (socket);

    if (! request.empty() && ! isStopping())
    {
        if (! PhoneHttp::asksForWebSocket (request))
        {
            sendPage (socket);
        }
        else if (! PhoneHttp::originMatchesHost (request))
        {
            socket.sendAll (PhoneHttp::forbiddenAnswer.data(), PhoneHttp::forbiddenAnswer.size(), options.sendDeadlineMs);
        }
        else
        {
            const auto answer = PhoneHttp::switchingProtocolsAnswer (request);

            if (! answer.empty() && socket.sendAll (answer.data(), answer.size(), options.sendDeadlineMs))
                PhoneSession (*this, connection).run();
        }
    }

    // A paired link already left the unpaired count in notePaired; an unpaired or evicted one
    // leaves it here, once.
    if (connection.standing.load() != Standing::paired)
        --unpairedConnections;

    --activeConnections;
    socket.shutDown();
    // Written last, after the counters and the socket, so the reaper joins only a thread with
    // nothing left to touch.
    connection.finished.store (true);
}

std::string PhoneListenServer::readRequest (PhoneSocket& socket)
{
    std::string request;
    // One deadline covers the whole request; each wait is cut to requestWaitMs so a stop is
    // noticed between waits.
    const auto deadline = socketClockMs() + options.requestDeadlineMs;
    char buffer[1024];

    for (;;)
    {
        if (isStopping())
            return {};

        const auto remaining = deadline - socketClockMs();

        if (remaining <= 0)
            break;

        const auto wait = socket.waitReadable ((int) juce::jmin ((juce::int64) options.requestWaitMs, remaining));

        if (wait == PhoneSocket::Wait::failed)
            return {};

        if (wait == PhoneSocket::Wait::timedOut)
            continue;

        const int received = socket.readSome (buffer, (int) sizeof (buffer));

        if (received == PhoneSocket::readNothingYet)
            continue;

        // Zero or below, other than readNothingYet, ends the read with whatever arrived.
        if (received <= 0)
            break;

        request.append (buffer, (size_t) received);

        // Checked after the append, so the request may pass maxRequestBytes by up to one 1024-byte
        // buffer.
        if (PhoneHttp::isComplete (request) || request.size() > options.maxRequestBytes)
            break;
    }

    return request;
}

void PhoneListenServer::sendPage (PhoneSocket& socket)
{
    const auto& page = Resources::phone_html;
    const auto header = PhoneHttp::pageAnswerHeader (page.size());

    if (! socket.sendAll (header.data(), header.size(), options.sendDeadlineMs)
        || ! socket.sendAll (page.data(), page.size(), options.sendDeadlineMs))
        return;

    // Closing with unread request bytes would reset the connection and could
    // take the page with it; let the peer see the end of the answer first.
    socket.shutDownWrite();
    const auto deadline = socketClockMs() + lingerAfterPageMs;
    char discard[1024];

    while (! isStopping() && socketClockMs() < deadline
           && socket.waitReadable ((int) (deadline - socketClockMs())) == PhoneSocket::Wait::ready)
    {
        const int received = socket.readSome (discard, (int) sizeof (discard));

        if (received != PhoneSocket::readNothingYet && received <= 0)
            break;
    }
}

bool PhoneListenServer::notePaired (Connection& connection)
{
    auto expected = Standing::unpaired;

    // The exchange succeeds once, from unpaired, so repeated calls lower the count once; an
    // evicted link fails it and gets false.
    if (connection.standing.compare_exchange_strong (expected, Standing::paired))
        --unpairedConnections;

    return connection.standing.load() == Standing::paired;
}

} // namespace Norvane
