#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace Norvane::Testing
{

/** A socket descriptor that is closed when this goes. */
class ScopedSocket final
{
public:
    ScopedSocket() = default;
    explicit ScopedSocket (int descriptor) noexcept : fd (descriptor) {}
    ~ScopedSocket() { reset(); }

    ScopedSocket (ScopedSocket&& other) noexcept : fd (std::exchange (other.fd, -1)) {}
    ScopedSocket& operator= (ScopedSocket&& other) noexcept;

    int get() const noexcept { return fd; }
    bool isValid() const noexcept { return fd >= 0; }
    void reset (int descriptor = -1) noexcept;

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (ScopedSocket)
};

/** True for 127.0.0.0/8, the only addresses the fakes may use. */
bool isLoopbackAddress (const juce::String& address);

/** A socket of that type (SOCK_STREAM or SOCK_DGRAM) bound to address:port on
    loopback (port 0 picks a free one). Invalid when binding fails or the
    address is not a loopback address. */
ScopedSocket bindLoopback (int type, const juce::String& address, int port);

/** The local port a socket is bound to, or -1. */
int boundPort (int fd);

/** Writes all bytes of a stream socket (retrying short writes); false when
    the peer has gone. */
bool writeAll (int fd, const char* data, size_t size);

/** Cuts `bytes` into pieces at the given offsets (out-of-range and repeated
    offsets are ignored). */
std::vector<std::string> splitAt (const std::string& bytes, std::vector<size_t> cuts);

} // namespace Norvane::Testing
