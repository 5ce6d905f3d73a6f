/*
 * Wraps one POSIX IPv4 TCP descriptor, or one end of a local stream pair. Factories build a
 * listener, a client or a pair, and acceptPending hands out configured phone sockets. Every wait
 * goes through waitFor, which polls against a deadline and fails as soon as any thread has set the
 * shutdown flag. Reads and sends never block in the kernel, and readExact and sendAll loop over
 * them within waits and deadlines.
 */
#include "phone/PhoneSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#if defined(__linux__)
 #include <linux/sockios.h>
 #include <linux/tcp.h>   // the kernel's tcp_info, which has the smallest round trip
#else
 #include <netinet/tcp.h>
#endif

namespace Norvane
{
namespace
{
    // Room for the backlog a phone may build before audio is skipped, plus a
    // whole frame, so a frame that is started normally fits at once.
    constexpr int phoneSendBufferBytes = 256 * 1024;
    // Pending connections the kernel may hold before acceptPending takes them.
    constexpr int listenBacklog = 64;

    // A phone that went without a word (left the Wi-Fi, lost its address)
    // fails the link once what was sent to it stays unacknowledged this long.
    constexpr int unacknowledgedTimeoutMs = 10000;

    // inet_pton returns 1 only for a well-formed dotted IPv4 address, so names and IPv6 text fail.
    bool parseIPv4 (const juce::String& text, in_addr& out)
    {
        return ::inet_pton (AF_INET, text.toRawUTF8(), &out) == 1;
    }

    void setOption (int fd, int level, int option, int value)
    {
        ::setsockopt (fd, level, option, &value, sizeof (value));
    }

    // Close-on-exec, so a launched child process inherits no phone socket.
    int newStreamSocket()
    {
        return ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    }
}

juce::int64 socketClockMs() noexcept
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}

PhoneSocket::PhoneSocket (int fileDescriptor, std::uint32_t peer) noexcept
    : fd (fileDescriptor), peerAddress (peer)
{
}

PhoneSocket::~PhoneSocket()
{
    ::close (fd);
}

std::unique_ptr<PhoneSocket> PhoneSocket::listenOn (int port, const juce::String& bindAddress)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((std::uint16_t) port);
    // Every interface unless bindAddress names one; text that is not an IPv4 address fails the
    // call rather than falling back.
    address.sin_addr.s_addr = htonl (INADDR_ANY);

    if (bindAddress.isNotEmpty() && ! parseIPv4 (bindAddress, address.sin_addr))
        return nullptr;

    const int fd = newStreamSocket();

    if (fd < 0)
        return nullptr;

    // The listener is non-blocking, so acceptPending returns at once when nothing is pending.
    setOption (fd, SOL_SOCKET, SO_REUSEADDR, 1);
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);

    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (fd, listenBacklog) != 0)
    {
        ::close (fd);
        return nullptr;
    }

    return std::unique_ptr<PhoneSocket> (new PhoneSocket (fd, 0));
}

std::unique_ptr<PhoneSocket> PhoneSocket::connectTo (const juce::String& address, int port,
                                                     const juce::String& sourceAddress, int receiveBufferBytes)
{
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_port = htons ((std::uint16_t) port);

    if (! parseIPv4 (address, target.sin_addr))
        return nullptr;

    const int fd = newStreamSocket();

    if (fd < 0)
        return nullptr;

    // Before the connect, so that the window the peer is offered is small.
    if (receiveBufferBytes > 0)
        setOption (fd, SOL_SOCKET, SO_RCVBUF, receiveBufferBytes);

    if (sourceAddress.isNotEmpty())
    {
        sockaddr_in source {};
        source.sin_family = AF_INET;

        if (! parseIPv4 (sourceAddress, source.sin_addr)
            || ::bind (fd, reinterpret_cast<sockaddr*> (&source), sizeof (source)) != 0)
        {
            ::close (fd);
            return nullptr;
        }
    }

    // The descriptor is still blocking here, so connect waits for the handshake; later reads and
    // sends pass MSG_DONTWAIT instead.
    if (::connect (fd, reinterpret_cast<sockaddr*> (&target), sizeof (target)) != 0)
    {
        ::close (fd);
        return nullptr;
    }

    setOption (fd, IPPROTO_TCP, TCP_NODELAY, 1);
    return std::unique_ptr<PhoneSocket> (new PhoneSocket (fd, ntohl (target.sin_addr.s_addr)));
}

std::pair<std::unique_ptr<PhoneSocket>, std::unique_ptr<PhoneSocket>> PhoneSocket::connectedPair()
{
    int fds[2] {};

    // Both ends report peer 0, and minRoundTripMs gives 0 because TCP_INFO does not apply to a
    // local stream.
    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return {};

    return { std::unique_ptr<PhoneSocket> (new PhoneSocket (fds[0], 0)),
             std::unique_ptr<PhoneSocket> (new PhoneSocket (fds[1], 0)) };
}

std::unique_ptr<PhoneSocket> PhoneSocket::acceptPending()
{
    sockaddr_in peer {};
    socklen_t peerLength = sizeof (peer);
    const int client = ::accept4 (fd, reinterpret_cast<sockaddr*> (&peer), &peerLength, SOCK_CLOEXEC);

    if (client < 0)
    {
        // Only real errors set the flag: an empty queue, an interrupted call or a peer that left
        // before being taken just mean nothing was accepted this time.
        acceptFailed = (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED);
        return nullptr;
    }

    acceptFailed = false;
    setOption (client, IPPROTO_TCP, TCP_NODELAY, 1);
    setOption (client, SOL_SOCKET, SO_SNDBUF, phoneSendBufferBytes);
   #if defined(TCP_USER_TIMEOUT)
    // Where the system has it, data left unacknowledged past unacknowledgedTimeoutMs makes the
    // kernel fail the connection, which wakes any wait with an error.
    setOption (client, IPPROTO_TCP, TCP_USER_TIMEOUT, unacknowledgedTimeoutMs);
   #endif
    return std::unique_ptr<PhoneSocket> (new PhoneSocket (client, ntohl (peer.sin_addr.s_addr)));
}

PhoneSocket::Wait PhoneSocket::waitFor (short events, int timeoutMs)
{
    // Fixed once, so a poll restarted after EINTR only gets what is left of the timeout.
    const auto deadline = socketClockMs() + timeoutMs;

    for (;;)
    {
        if (shutDownCalled.load())
            return Wait::failed;

        pollfd entry { fd, events, 0 };
        const auto remaining = juce::jmax (juce::int64 { 0 }, deadline - socketClockMs());
        const int result = ::poll (&entry, 1, (int) remaining);

        if (result < 0)
        {
            if (errno == EINTR)
                continue;

            return Wait::failed;
        }

        // Checked again after poll, since a shutDown from another thread is what may have woken
        // it.
        if (shutDownCalled.load())
            return Wait::failed;

        if (result == 0)
            return Wait::timedOut;

        // For a write wait a hang-up is failure, since nothing more can be sent; for a read wait
        // it counts as ready, so the read sees end of stream.
        if ((entry.revents & (POLLERR | POLLNVAL)) != 0)
            return Wait::failed;

        // A peer that hung up reads as ready; the read then reports the close.
        if ((entry.revents & (events | POLLHUP)) != 0)
            return (events == POLLOUT && (entry.revents & POLLHUP) != 0) ? Wait::failed : Wait::ready;
    }
}

PhoneSocket::Wait PhoneSocket::waitReadable (int timeoutMs) { return waitFor (POLLIN, timeoutMs); }
PhoneSocket::Wait PhoneSocket::waitWritable (int timeoutMs) { return waitFor (POLLOUT, timeoutMs); }

int PhoneSocket::readSome (void* dest, int maxBytes)
{
    if (maxBytes <= 0)
        return readNothingYet;

    for (;;)
    {
        const auto result = ::recv (fd, dest, (size_t) maxBytes, MSG_DONTWAIT);

        if (result > 0)
            return (int) result;

        if (result == 0)
            return readClosed;

        if (errno == EINTR)
            continue;

        return (errno == EAGAIN || errno == EWOULDBLOCK) ? readNothingYet : readFailed;
    }
}

bool PhoneSocket::readExact (void* dest, size_t numBytes, int waitMs)
{
    auto* bytes = static_cast<char*> (dest);
    size_t received = 0;

    while (received < numBytes)
    {
        // waitMs bounds each wait, not the whole read: a peer trickling one byte at a time keeps
        // it going.
        if (waitReadable (waitMs) != Wait::ready)
            return false;

        // At most 1 MiB per read, so the count fits the int that readSome takes.
        const auto wanted = (int) juce::jmin (numBytes - received, size_t { 1 } << 20);
        const int result = readSome (bytes + received, wanted);

        // Poll may report ready while recv finds nothing; that case is waited for again, not
        // treated as failure.
        if (result == readNothingYet)
            continue;

        if (result <= 0)
            return false;

        received += (size_t) result;
    }

    return true;
}

bool PhoneSocket::sendAll (const void* data, size_t numBytes, int deadlineMs)
{
    const auto deadline = socketClockMs() + deadlineMs;
    auto* bytes = static_cast<const char*> (data);
    size_t sent = 0;

    while (sent < numBytes)
    {
        if (shutDownCalled.load())
            return false;

        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE; MSG_DONTWAIT
        // lets this loop, not the kernel, do the waiting.
        const auto result = ::send (fd, bytes + sent, numBytes - sent, MSG_NOSIGNAL | MSG_DONTWAIT);

        if (result > 0)
        {
            sent += (size_t) result;
            continue;
        }

        if (result < 0 && errno == EINTR)
            continue;

        // Any error but a full buffer ends the send, as does a send of 0 bytes.
        if (result == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;

        // Example: with deadlineMs 2000 and 1500 ms already spent on partial writes, the wait for
        // room gets 500 ms.
        const auto remaining = deadline - socketClockMs();

        if (remaining <= 0 || waitWritable ((int) remaining) != Wait::ready)
            return false;
    }

    return true;
}

bool PhoneSocket::sendAll (const juce::String& text, int deadlineMs)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating zero, which is not sent.
    return sendAll (utf8.getAddress(), utf8.sizeInBytes() - 1, deadlineMs);
}

size_t PhoneSocket::queuedOutgoingBytes() const
{
   #if defined(__linux__)
    int queued = 0;

    // Failed or negative answers count as empty; on other systems the queue is always reported as
    // 0.
    if (::ioctl (fd, SIOCOUTQ, &queued) == 0 && queued > 0)
        return (size_t) queued;
   #endif

    return 0;
}

double PhoneSocket::minRoundTripMs() const
{
   #if defined(__linux__)
    // tcpi_min_rtt is in microseconds, so 2500 gives 2.5 ms; 0 and all-ones are taken as no
    // measurement.
    tcp_info info {};
    socklen_t length = sizeof (info);

    // An older kernel fills less: a reply too short to hold the field is none.
    if (::getsockopt (fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0
        && length >= offsetof (tcp_info, tcpi_min_rtt) + sizeof (info.tcpi_min_rtt)
        && info.tcpi_min_rtt != 0 && info.tcpi_min_rtt != ~0u)
        return info.tcpi_min_rtt / 1000.0;
   #endif

    return 0.0;
}

void PhoneSocket::shutDown() noexcept
{
    // The flag is set first, so a wait woken by the shutdown sees it and returns failed.
    shutDownCalled.store (true);
    ::shutdown (fd, SHUT_RDWR);
}

void PhoneSocket::shutDownWrite() noexcept
{
    ::shutdown (fd, SHUT_WR);
}

int PhoneSocket::getLocalPort() const
{
    sockaddr_in local {};
    socklen_t length = sizeof (local);

    if (::getsockname (fd, reinterpret_cast<sockaddr*> (&local), &length) != 0)
        return -1;

    return ntohs (local.sin_port);
}

juce::String PhoneSocket::getPeerAddressText() const
{
    in_addr address {};
    // Back to network byte order for inet_ntop; the buffer fits the longest dotted address.
    address.s_addr = htonl (peerAddress);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop (AF_INET, &address, text, sizeof (text));
    return juce::String (text);
}

} // namespace Norvane
