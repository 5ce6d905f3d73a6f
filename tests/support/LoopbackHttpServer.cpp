/*
 * Runs a plain HTTP server on loopback for tests, with a fetcher that sends every fetch to it. The
 * constructor binds and listens, then starts serve, which polls the listener in 20 ms steps,
 * checks the stopping flag under the mutex on each round, and passes each accepted connection to
 * handle. handle reads the request head, records the request line and copies the current
 * behaviour, body and status under the same mutex, then answers outside it. The destructor sets
 * stopping and joins; send loops notice the flag within one step, and stalled connections close
 * when serve ends.
 */
#include "support/LoopbackHttpServer.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>

namespace Norvane::Testing
{
namespace
{
    // Every poll here waits at most this long, so a stop or a closed peer is noticed within one
    // step.
    constexpr int pollStepMs = 20;

    /** Reads up to the blank line that ends the request head; false when the
        peer goes or the head does not come in time. */
    bool readRequestHead (int fd, std::string& head)
    {
        // Loops until the head's blank line has arrived. Only empty polls count toward the 10
        // second limit, so a peer that trickles bytes keeps the read going; for example, 501 empty
        // polls of 20 ms add up to 10020 ms, which passes the limit.
        for (int waitedMs = 0; head.find ("\r\n\r\n") == std::string::npos;)
        {
            pollfd p { fd, POLLIN, 0 };

            if (::poll (&p, 1, pollStepMs) == 0)
            {
                if ((waitedMs += pollStepMs) > 10'000)
                    return false;

                continue;
            }

            char buffer[1024];
            // Bytes after the blank line, such as a body, are appended as well; only the head up
            // to its first CRLF is used later.
            const auto got = ::recv (fd, buffer, sizeof (buffer), 0);

            if (got <= 0)
                return false;

            head.append (buffer, (size_t) got);
        }

        return true;
    }
}

LoopbackHttpServer::LoopbackHttpServer()
    : listener (bindLoopback (SOCK_STREAM, "127.0.0.1", 0))
{
    // When binding or listen fails, port stays -1, so serve's loop never runs and getBaseAddress
    // names port -1.
    if (listener.isValid() && ::listen (listener.get(), 16) == 0)
        port = boundPort (listener.get());

    // The thread starts even when binding failed; serve then returns at once.
    thread = std::thread ([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Set under the mutex that serve and sendUnlessStopping check on each poll step; join then
        // waits for the connection in hand to finish.
        stopping = true;
    }

    thread.join();
}

juce::String LoopbackHttpServer::getBaseAddress() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

void LoopbackHttpServer::setReply (Behaviour newBehaviour, std::string newBody, int newStatus)
{
    const std::lock_guard<std::mutex> guard (lock);
    behaviour = newBehaviour;
    body = std::move (newBody);
    status = newStatus;
}

std::vector<std::string> LoopbackHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return requests;
}

bool LoopbackHttpServer::waitForRequests (size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard (lock);
    // The predicate covers spurious wakeups and also requests that came in before the wait began.
    return requestArrived.wait_for (guard, std::chrono::milliseconds (timeoutMs),
                                    [this, count] { return requests.size() >= count; });
}

void LoopbackHttpServer::serve()
{
    // port is positive only when listen succeeded.
    while (port > 0)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (stopping)
                break;
        }

        pollfd p { listener.get(), POLLIN, 0 };

        // Connections are handled one at a time on this thread, so a reply is fully sent before
        // the next connection is accepted; an endless body holds up every later connection until
        // its client hangs up.
        if (::poll (&p, 1, pollStepMs) > 0)
            handle (ScopedSocket (::accept (listener.get(), nullptr, nullptr)));
    }

    const std::lock_guard<std::mutex> guard (lock);
    // Stalled connections are closed only here, so they stay open and unanswered for as long as
    // the server runs.
    stalled.clear();
}

bool LoopbackHttpServer::sendUnlessStopping (int fd, const std::string& bytes)
{
    // Writes in pieces with non-blocking sends and checks stopping before each one, so a client
    // that stops reading cannot hold up the destructor's join.
    for (size_t sent = 0; sent < bytes.size();)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (stopping)
                return false;
        }

        pollfd p { fd, POLLOUT, 0 };

        // A socket that is still not writable after one step goes round again, after a fresh stop
        // check.
        if (::poll (&p, 1, pollStepMs) == 0)
            continue;

        const auto written = ::send (fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);

        // poll may report the socket writable and the send can still find no room; that case is
        // retried too.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;

        // A result of 0 or any other error, such as a client that has closed (MSG_NOSIGNAL keeps
        // this from raising SIGPIPE), ends the send.
        if (written <= 0)
            return false;

        sent += (size_t) written;
    }

    return true;
}

void LoopbackHttpServer::handle (ScopedSocket connection)
{
    std::string head;

    if (! connection.isValid() || ! readRequestHead (connection.get(), head))
        return;

    Behaviour chosen;
    std::string text;
    int code;

    {
        const std::lock_guard<std::mutex> guard (lock);
        // Only the request line is kept, for example "GET /version.json HTTP/1.1".
        requests.push_back (head.substr (0, head.find ("\r\n")));
        // The reply settings are copied together under the lock, so a setReply that runs at the
        // same moment takes effect for a later request and never for half of this one.
        chosen = behaviour;
        text = body;
        code = status;
    }

    // Notified outside the lock; waitForRequests checks the count again itself.
    requestArrived.notify_all();

    switch (chosen)
    {
        case Behaviour::answer:
        {
            // Content-Length is the body's byte count, for example 2 for "{}"; the reason phrase
            // is the same whatever the code.
            const auto reply = "HTTP/1.1 " + std::to_string (code) + " Whatever\r\n"
                               "Content-Type: application/json\r\n"
                               "Content-Length: " + std::to_string (text.size()) + "\r\n"
                               "Connection: close\r\n\r\n" + text;
            sendUnlessStopping (connection.get(), reply);
            break;
        }

        // The connection closes when handle returns and its ScopedSocket is destroyed.
        case Behaviour::closeAtOnce:
            break;

        case Behaviour::stall:
        {
            const std::lock_guard<std::mutex> guard (lock);
            // Moved into the list, so the socket stays open with no reply until serve ends.
            stalled.push_back (std::move (connection));
            break;
        }

        case Behaviour::endlessBody:
        {
            // The head has no Content-Length, so the body ends only when the connection does.
            const auto start = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" + text;
            const std::string blanks (4096, ' ');

            // Until the client hangs up (or the server stops).
            for (bool open = sendUnlessStopping (connection.get(), start); open;)
                open = sendUnlessStopping (connection.get(), blanks);

            break;
        }
    }
}

//==============================================================================
LoopbackHttpFetcher::LoopbackHttpFetcher (const LoopbackHttpServer& server)
    : base (server.getBaseAddress())
{
    // A proxy from the environment must never carry a test's request away
    // from loopback.
    ::setenv ("no_proxy", "*", 1);
    ::setenv ("NO_PROXY", "*", 1);
}

// Records the address asked for, with its parameters, then fetches base plus that address's
// sub-path through the real system fetcher, so only the scheme and host are swapped for the
// loopback server's.
std::optional<juce::String> LoopbackHttpFetcher::fetchText (const juce::URL& address, int connectTimeoutMs,
                                                            int maxBytes, Cancellation& cancellation)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        asked.push_back (address.toString (true));
    }

    auto body = HttpFetcher::system().fetchText (juce::URL (base + "/" + address.getSubPath()),
                                                 connectTimeoutMs, maxBytes, cancellation);

    // Counted when the token is cancelled as the fetch returns, whether the cancel ended the fetch
    // or came just as it finished.
    if (cancellation.isCancelled())
        ++endedByCancel;

    return body;
}

std::vector<juce::String> LoopbackHttpFetcher::getAddressesAsked() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return asked;
}

} // namespace Norvane::Testing
