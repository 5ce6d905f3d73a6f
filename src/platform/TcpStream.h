#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Norvane
{

/** One outgoing TCP connection whose connect looks at a stop request between
    short slices, so a worker that must stop within a bound is never held for
    a whole connect time-out by a host that does not answer.

    The socket stays non-blocking: reads and writes take what is there and
    never wait. One thread uses an object at a time.
*/
class TcpStream final
{
public:
    enum class ConnectResult { connected, failed, stopped };

    TcpStream() = default;
    ~TcpStream();

    /** Connects to a dotted IPv4 address within `timeoutMs`, asking
        `shouldStop` every `sliceMs`; a stop request ends the attempt. */
    ConnectResult connect (const juce::String& ipv4Address, int port, int timeoutMs,
                           const std::function<bool()>& shouldStop, int sliceMs = 100);

    bool isConnected() const noexcept { return handle >= 0; }

    /** 1 when there is something to read (data or the peer's close), 0 when
        `timeoutMs` passed without, -1 on an error or when not connected. */
    int waitUntilReadable (int timeoutMs);

    /** Up to `maxBytes` of what has arrived, without waiting: the count read,
        0 when the peer has closed, -1 on an error or when nothing is there. */
    int read (void* destination, int maxBytes);

    /** Writes what the socket takes now without waiting: the count written, or -1. */
    int write (const void* source, int numBytes);

    void close();

private:
    int handle = -1;

    JUCE_DECLARE_NON_COPYABLE (TcpStream)
};

} // namespace Norvane
