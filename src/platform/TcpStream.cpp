/*
 * Wraps one non-blocking IPv4 TCP socket behind a handle that is -1 whenever nothing is connected.
 * The platform helpers above hide the Windows and POSIX differences in polling, closing and error
 * codes. connect builds a fresh socket and polls it for writability in slices, asking shouldStop
 * between slices. The handle is stored only once the connect has succeeded, so read, write and
 * waitUntilReadable see either a connected socket or -1. close is the one place a stored handle is
 * released.
 */
#include "platform/TcpStream.h"

#if JUCE_WINDOWS
 #include <winsock2.h>
 #include <ws2tcpip.h>
#else
 #include <arpa/inet.h>
 #include <cerrno>
 #include <fcntl.h>
 #include <netinet/in.h>
 #include <netinet/tcp.h>
 #include <poll.h>
 #include <sys/socket.h>
 #include <unistd.h>
#endif

namespace Norvane
{
namespace
{
#if JUCE_WINDOWS
    using PollEntry = WSAPOLLFD;
    int pollSockets (PollEntry* entries, int count, int timeoutMs) { return WSAPoll (entries, (ULONG) count, timeoutMs); }
    void closeSocket (int handle) { closesocket ((SOCKET) handle); }
    bool makeNonBlocking (int handle) { u_long on = 1; return ioctlsocket ((SOCKET) handle, FIONBIO, &on) == 0; }
    bool connectIsUnderWay() { return WSAGetLastError() == WSAEWOULDBLOCK; }
    // WSAPoll reports no interruption, so on Windows every failed poll ends waitFor as an error.
    bool wasInterrupted() { return false; }
    constexpr int sendFlags = 0;
#else
    using PollEntry = pollfd;
    int pollSockets (PollEntry* entries, int count, int timeoutMs) { return ::poll (entries, (nfds_t) count, timeoutMs); }
    void closeSocket (int handle) { ::close (handle); }
    bool makeNonBlocking (int handle) { const int flags = fcntl (handle, F_GETFL, 0); return flags >= 0 && fcntl (handle, F_SETFL, flags | O_NONBLOCK) == 0; }
    bool connectIsUnderWay() { return errno == EINPROGRESS; }
    bool wasInterrupted() { return errno == EINTR; }
    constexpr int sendFlags = MSG_NOSIGNAL;   // a closed peer is an error, not a signal that ends the desk
#endif

    /** 1 when the socket is ready for `events`, 0 on a time-out, -1 on an error. */
    int waitFor (int handle, short events, int timeoutMs)
    {
        PollEntry entry {};
        entry.fd = decltype (entry.fd) (handle);
        entry.events = events;

        const int result = pollSockets (&entry, 1, timeoutMs);

        if (result < 0)
            return wasInterrupted() ? 0 : -1;   // a signal cut the wait short: as if it had timed out

        if (result == 0)
            return 0;

        // A peer's close with data still to read reports readable too; only
        // an error without anything readable ends the wait as one.
        return (entry.revents & events) != 0 ? 1 : -1;
    }

    // A non-blocking connect that became writable may still have failed; SO_ERROR holds that
    // result, and a failing getsockopt counts as an error too.
    bool hasPendingError (int handle)
    {
        int error = 0;
        socklen_t length = sizeof (error);
        return getsockopt (decltype (PollEntry::fd) (handle), SOL_SOCKET, SO_ERROR, (char*) &error, &length) != 0 || error != 0;
    }
}

TcpStream::~TcpStream()
{
    close();
}

TcpStream::ConnectResult TcpStream::connect (const juce::String& ipv4Address, int port, int timeoutMs,
                                             const std::function<bool()>& shouldStop, int sliceMs)
{
    // Any earlier connection is dropped first, so a failed attempt leaves the object unconnected
    // rather than on the old socket.
    close();

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((std::uint16_t) port);

    // The port range is checked here, before anything uses it; 70000, for example, is refused even
    // though the cast above has already wrapped it.
    if (port <= 0 || port > 65535 || inet_pton (AF_INET, ipv4Address.toRawUTF8(), &address.sin_addr) != 1)
        return ConnectResult::failed;

   #if JUCE_WINDOWS
    const auto newHandle = (int) ::socket (AF_INET, SOCK_STREAM, 0);
   #else
    // Nothing the desk starts (a browser, the server probe) may hold a
    // receiver's connection open after the desk has closed it.
    const auto newHandle = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
   #endif

    if (newHandle < 0)
        return ConnectResult::failed;

    // Without non-blocking mode the connect below could block past shouldStop; reads and writes
    // also rely on it never waiting.
    if (! makeNonBlocking (newHandle))
    {
        closeSocket (newHandle);
        return ConnectResult::failed;
    }

    const int one = 1;
    // Turning off Nagle's algorithm sends small writes at once; a failure here is ignored because
    // the connection still works without it.
    setsockopt (decltype (PollEntry::fd) (newHandle), IPPROTO_TCP, TCP_NODELAY, (const char*) &one, sizeof (one));

    auto outcome = ConnectResult::failed;

    if (::connect (decltype (PollEntry::fd) (newHandle), reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
    {
        outcome = ConnectResult::connected;
    }
    else if (connectIsUnderWay())
    {
        // For example, timeoutMs 1000 and sliceMs 100: with 50 ms left, the last wait is 50 ms;
        // with 0.3 ms left, ceil makes it 1 ms, not a zero-length poll.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

        for (;;)
        {
            if (shouldStop != nullptr && shouldStop())
            {
                outcome = ConnectResult::stopped;
                break;
            }

            const auto left = deadline - juce::Time::getMillisecondCounterHiRes();

            if (left <= 0)
                break;

            const int ready = waitFor (newHandle, POLLOUT, juce::jmin (sliceMs, (int) std::ceil (left)));

            // An interrupted poll comes back as 0 and only leads to another slice with the time
            // left recomputed.
            if (ready != 0)
            {
                if (ready > 0 && ! hasPendingError (newHandle))
                    outcome = ConnectResult::connected;

                break;
            }
        }
    }

    // Only a connected socket is kept; stopped, timed-out and failed attempts close theirs here.
    if (outcome == ConnectResult::connected)
        handle = newHandle;
    else
        closeSocket (newHandle);

    return outcome;
}

int TcpStream::waitUntilReadable (int timeoutMs)
{
    return handle >= 0 ? waitFor (handle, POLLIN, timeoutMs) : -1;
}

int TcpStream::read (void* destination, int maxBytes)
{
    if (handle < 0 || maxBytes <= 0)
        return -1;

    // On a non-blocking socket with nothing waiting, recv fails, so "nothing there" and a real
    // error both come back as -1.
    const auto received = ::recv (decltype (PollEntry::fd) (handle), (char*) destination, (size_t) maxBytes, 0);
    return received < 0 ? -1 : (int) received;
}

int TcpStream::write (const void* source, int numBytes)
{
    if (handle < 0 || numBytes < 0)
        return -1;

    const auto sent = ::send (decltype (PollEntry::fd) (handle), (const char*) source, (size_t) numBytes, sendFlags);
    return sent < 0 ? -1 : (int) sent;
}

void TcpStream::close()
{
    if (handle >= 0)
        closeSocket (std::exchange (handle, -1));
}

} // namespace Norvane
