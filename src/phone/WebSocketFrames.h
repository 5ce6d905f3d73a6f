#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Norvane
{

class PhoneSocket;

/** Writing and reading single WebSocket frames (RFC 6455 section 5.2).
    Frames stand alone: FIN and RSV bits are not examined and fragments are not
    reassembled, which is all the phone page needs. Any thread; nothing here
    is shared between connections. */
namespace WebSocketFrames
{
    constexpr int opContinuation = 0;
    constexpr int opText = 1;
    constexpr int opBinary = 2;
    constexpr int opClose = 8;
    constexpr int opPing = 9;
    constexpr int opPong = 10;

    constexpr int readFailed = -1;
    constexpr size_t maxHeaderBytes = 14;

    struct ReadLimits
    {
        std::uint64_t maxPayload = 1u << 20;      // larger frames end the link before any payload is read
        std::uint64_t maxTextPayload = 1u << 20;  // the same for text frames (smaller before pairing)
        int waitMs = 500;                         // longest pause allowed inside one frame
    };

    /** The bytes append() adds for an unmasked frame of numBytes. */
    constexpr size_t frameBytes (size_t numBytes) noexcept
    {
        return numBytes + (numBytes < 126 ? 2 : numBytes <= 0xffff ? 4 : 10);
    }

    /** Appends one frame with FIN set. Servers send unmasked frames; a client
        passes its 4-byte masking key. */
    void append (std::vector<std::uint8_t>& out, int opcode, const void* payload, size_t numBytes,
                 const std::uint8_t* maskKey = nullptr);

    /** Reads one frame into payload (unmasked), returns its opcode, or
        readFailed on a socket failure, a pause longer than limits.waitMs, or a
        length over the limits (checked before any payload is read). */
    int read (PhoneSocket& socket, std::vector<std::uint8_t>& payload, const ReadLimits& limits);
}

} // namespace Norvane
