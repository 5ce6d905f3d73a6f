#include "phone/WebSocketFrames.h"

#include "phone/PhoneSocket.h"

namespace Norvane::WebSocketFrames
{

void append (std::vector<std::uint8_t>& out, int opcode, const void* payload, size_t numBytes,
             const std::uint8_t* maskKey)
{
    const std::uint8_t maskBit = maskKey != nullptr ? 0x80 : 0x00;
    out.push_back ((std::uint8_t) (0x80 | (opcode & 0x0f)));

    if (numBytes < 126)
    {
        out.push_back ((std::uint8_t) (maskBit | numBytes));
    }
    else if (numBytes <= 0xffff)
    {
        out.push_back ((std::uint8_t) (maskBit | 126));
        out.push_back ((std::uint8_t) (numBytes >> 8));
        out.push_back ((std::uint8_t) numBytes);
    }
    else
    {
        out.push_back ((std::uint8_t) (maskBit | 127));

        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back ((std::uint8_t) ((std::uint64_t) numBytes >> shift));
    }

    const auto payloadStart = out.size();
    auto* bytes = static_cast<const std::uint8_t*> (payload);

    if (maskKey != nullptr)
        out.insert (out.end(), maskKey, maskKey + 4);

    if (numBytes > 0)
        out.insert (out.end(), bytes, bytes + numBytes);

    if (maskKey != nullptr)
        for (size_t i = 0; i < numBytes; ++i)
            out[payloadStart + 4 + i] ^= maskKey[i % 4];
}

int read (PhoneSocket& socket, std::vector<std::uint8_t>& payload, const ReadLimits& limits)
{
    std::uint8_t header[2] {};

    if (! socket.readExact (header, 2, limits.waitMs))
        return readFailed;

    const int opcode = header[0] & 0x0f;
    const bool masked = (header[1] & 0x80) != 0;
    std::uint64_t length = header[1] & 0x7f;

    if (length >= 126)
    {
        std::uint8_t extended[8] {};
        const size_t extendedBytes = length == 126 ? 2 : 8;

        if (! socket.readExact (extended, extendedBytes, limits.waitMs))
            return readFailed;

        length = 0;

        for (size_t i = 0; i < extendedBytes; ++i)
            length = (length << 8) | extended[i];
    }

    std::uint8_t maskKey[4] {};

    if (masked && ! socket.readExact (maskKey, 4, limits.waitMs))
        return readFailed;

    // Refused before anything is allocated for it; a length with the top bit
    // set lands here too.
    const auto limit = opcode == opText ? juce::jmin (limits.maxPayload, limits.maxTextPayload)
                                        : limits.maxPayload;

    if (length > limit)
        return readFailed;

    payload.resize ((size_t) length);

    if (length > 0 && ! socket.readExact (payload.data(), (size_t) length, limits.waitMs))
        return readFailed;

    if (masked)
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] ^= maskKey[i % 4];

    return opcode;
}

} // namespace Norvane::WebSocketFrames
