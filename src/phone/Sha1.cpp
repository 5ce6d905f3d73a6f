#include "phone/Sha1.h"

namespace Norvane
{
namespace
{
    constexpr std::uint32_t rotateLeft (std::uint32_t value, int bits) noexcept
    {
        return (value << bits) | (value >> (32 - bits));
    }

    constexpr std::string_view webSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
}

Sha1::Sha1() noexcept
    : h { 0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u }
{
}

void Sha1::update (const void* data, size_t numBytes) noexcept
{
    auto* bytes = static_cast<const std::uint8_t*> (data);
    bitCount += (std::uint64_t) numBytes * 8u;

    for (size_t i = 0; i < numBytes; ++i)
    {
        block[blockFill++] = bytes[i];

        if (blockFill == block.size())
        {
            processBlock();
            blockFill = 0;
        }
    }
}

Sha1::Digest Sha1::finish() noexcept
{
    const auto messageBits = bitCount;

    block[blockFill++] = 0x80;

    if (blockFill > 56)
    {
        std::fill (block.begin() + (std::ptrdiff_t) blockFill, block.end(), std::uint8_t {});
        processBlock();
        blockFill = 0;
    }

    std::fill (block.begin() + (std::ptrdiff_t) blockFill, block.begin() + 56, std::uint8_t {});

    for (int i = 0; i < 8; ++i)
        block[(size_t) (56 + i)] = (std::uint8_t) (messageBits >> (56 - 8 * i));

    processBlock();
    blockFill = 0;

    Digest digest {};

    for (size_t i = 0; i < h.size(); ++i)
        for (size_t b = 0; b < 4; ++b)
            digest[i * 4 + b] = (std::uint8_t) (h[i] >> (24 - 8 * b));

    return digest;
}

Sha1::Digest Sha1::of (const void* data, size_t numBytes) noexcept
{
    Sha1 sha;
    sha.update (data, numBytes);
    return sha.finish();
}

void Sha1::processBlock() noexcept
{
    std::array<std::uint32_t, 80> w {};

    for (size_t t = 0; t < 16; ++t)
        w[t] = ((std::uint32_t) block[t * 4] << 24) | ((std::uint32_t) block[t * 4 + 1] << 16)
             | ((std::uint32_t) block[t * 4 + 2] << 8) | (std::uint32_t) block[t * 4 + 3];

    for (size_t t = 16; t < 80; ++t)
        w[t] = rotateLeft (w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    auto a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];

    for (size_t t = 0; t < 80; ++t)
    {
        std::uint32_t f, k;

        if (t < 20)      { f = (b & c) | (~b & d);          k = 0x5A827999u; }
        else if (t < 40) { f = b ^ c ^ d;                    k = 0x6ED9EBA1u; }
        else if (t < 60) { f = (b & c) | (b & d) | (c & d);  k = 0x8F1BBCDCu; }
        else             { f = b ^ c ^ d;                    k = 0xCA62C1D6u; }

        const auto temp = rotateLeft (a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotateLeft (b, 30);
        b = a;
        a = temp;
    }

    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

juce::String computeWebSocketAccept (std::string_view key)
{
    Sha1 sha;
    sha.update (key.data(), key.size());
    sha.update (webSocketGuid.data(), webSocketGuid.size());
    const auto digest = sha.finish();
    return juce::Base64::toBase64 (digest.data(), digest.size());
}

} // namespace Norvane
