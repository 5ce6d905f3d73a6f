#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace Norvane
{

/** SHA-1 (FIPS 180-4). The WebSocket handshake is its only user, so it is
    the plain algorithm with no attempt at speed. Any thread; one instance per
    computation. */
class Sha1 final
{
public:
    using Digest = std::array<std::uint8_t, 20>;

    Sha1() noexcept;

    void update (const void* data, size_t numBytes) noexcept;

    /** Pads, appends the length and returns the digest. The object is spent
        afterwards. */
    Digest finish() noexcept;

    /** The digest of one buffer. */
    static Digest of (const void* data, size_t numBytes) noexcept;

private:
    void processBlock() noexcept;

    std::array<std::uint32_t, 5> h;
    std::uint64_t bitCount = 0;
    std::array<std::uint8_t, 64> block {};
    size_t blockFill = 0;
};

/** The Sec-WebSocket-Accept value for a client's Sec-WebSocket-Key. */
juce::String computeWebSocketAccept (std::string_view key);

} // namespace Norvane
