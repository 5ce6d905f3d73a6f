#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Norvane::Testing
{

/** A whole unmasked WebSocket frame (as the desk sends them) at the start of
    what a test client has read so far. */
struct BufferedFrame
{
    int opcode = -1;
    size_t headerBytes = 0;
    size_t payloadBytes = 0;

    size_t wireBytes() const noexcept { return headerBytes + payloadBytes; }

    /** The frame at data, or nothing while its last byte has not arrived. */
    static std::optional<BufferedFrame> at (const char* data, size_t available) noexcept
    {
        if (available < 2)
            return std::nullopt;

        const auto byte = [data] (size_t i) { return (std::uint64_t) (std::uint8_t) data[i]; };
        std::uint64_t length = byte (1) & 0x7f;
        size_t header = 2;

        if (length >= 126)
        {
            const size_t extra = length == 126 ? 2 : 8;

            if (available < 2 + extra)
                return std::nullopt;

            length = 0;

            for (size_t i = 0; i < extra; ++i)
                length = (length << 8) | byte (2 + i);

            header += extra;
        }

        if (available < header || available - header < length)
            return std::nullopt;

        return BufferedFrame { (int) (byte (0) & 0x0f), header, (size_t) length };
    }
};

} // namespace Norvane::Testing
