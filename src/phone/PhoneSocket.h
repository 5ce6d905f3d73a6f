#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace Norvane
{

/** One IPv4 TCP socket of the phone server: the listener, an accepted phone,
    or (for tools and tests) a client.

    Every wait is bounded and every send passes MSG_NOSIGNAL, so a peer that
    goes away or stops reading can neither stall a thread for good nor raise
    SIGPIPE. The socket closes in the destructor; shutDown may be called from
    any thread while another one waits on the socket, and wakes that wait.
    The remaining calls belong to the one thread that uses the socket.

    POSIX only: the desk builds on Linux, and this class is the one place a
    port to another socket API would touch. */
class PhoneSocket final
{
public:
    enum class Wait { ready, timedOut, failed };

    static constexpr int readClosed = 0;
    static constexpr int readFailed = -1;
    static constexpr int readNothingYet = -2;

    ~PhoneSocket();

    /** A listener on the port (0: a free one) of one IPv4 address, or of every
        interface when the address is empty. Address reuse is on: on Linux it
        only lets a restart bind past connections still in TIME_WAIT, while a
        port that another socket listens on still fails. nullptr on failure. */
    static std::unique_ptr<PhoneSocket> listenOn (int port, const juce::String& bindAddress);

    /** A blocking connect to an IPv4 address, from a chosen local address when
        one is given (tests use 127.0.0.x addresses as separate phones), with
        a receive buffer of that size when one is given (0: the system's). */
    static std::unique_ptr<PhoneSocket> connectTo (const juce::String& address, int port,
                                                   const juce::String& sourceAddress = {},
                                                   int receiveBufferBytes = 0);

    /** Two sockets connected to each other inside this process (a local
        stream pair, no network), for exercising the frame code. */
    static std::pair<std::unique_ptr<PhoneSocket>, std::unique_ptr<PhoneSocket>> connectedPair();

    /** Listener only: takes one pending connection without blocking, or
        returns nullptr (nothing pending, or an error: see lastAcceptFailed). */
    std::unique_ptr<PhoneSocket> acceptPending();
    bool lastAcceptFailed() const noexcept { return acceptFailed; }

    Wait waitReadable (int timeoutMs);
    Wait waitWritable (int timeoutMs);

    /** Up to maxBytes without blocking: the count, readClosed, readFailed or
        readNothingYet. */
    int readSome (void* dest, int maxBytes);

    /** Exactly numBytes, each wait for more bounded by waitMs. */
    bool readExact (void* dest, size_t numBytes, int waitMs);

    /** All bytes or nothing more: waits for room between partial writes, but
        gives up (false) once deadlineMs have passed since the call. A false
        result leaves the stream in an unknown state; the caller must end it. */
    bool sendAll (const void* data, size_t numBytes, int deadlineMs);
    bool sendAll (const juce::String& text, int deadlineMs);

    /** Bytes the kernel still holds for the peer: not yet sent, and sent but
        not yet acknowledged (Linux's SIOCOUTQ counts both, whatever tcp(7)
        says). On a long round trip much of it is merely in flight; on a slow
        link it may wait in a buffer along the way, out of this socket's
        sight. */
    size_t queuedOutgoingBytes() const;

    /** The smallest round trip the connection has measured, in ms; 0 when
        the system does not say (or for a local pair). */
    double minRoundTripMs() const;

    /** Ends both directions and wakes every wait on this socket. Any thread. */
    void shutDown() noexcept;
    bool isShutDown() const noexcept { return shutDownCalled.load(); }

    /** Sends FIN after what has been sent; reading goes on. */
    void shutDownWrite() noexcept;

    int getLocalPort() const;
    std::uint32_t getPeerAddress() const noexcept { return peerAddress; }
    juce::String getPeerAddressText() const;

private:
    PhoneSocket (int fd, std::uint32_t peerAddress) noexcept;

    Wait waitFor (short events, int timeoutMs);

    const int fd;
    const std::uint32_t peerAddress;
    std::atomic<bool> shutDownCalled { false };
    bool acceptFailed = false;

    JUCE_DECLARE_NON_COPYABLE (PhoneSocket)
};

/** Milliseconds on a steady counter for socket deadlines. Real time on
    purpose: a test clock must not freeze a peer's I/O. */
juce::int64 socketClockMs() noexcept;

} // namespace Norvane
