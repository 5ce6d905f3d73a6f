/*
 * Checks the SHA-1 digest class against digests taken from sha1sum, both in one call to Sha1::of
 * and fed to update in pieces of varying size before finish. Every message in the shared table
 * runs through both paths. It also checks computeWebSocketAccept against one sample key with a
 * known answer.
 */
#include <gtest/gtest.h>

#include "phone/Sha1.h"

#include <string>

namespace Norvane
{
namespace
{
    // Renders the digest bytes as lowercase hex with no separators (the 0 group size), the form
    // the expected strings are written in.
    std::string hex (const Sha1::Digest& digest)
    {
        return juce::String::toHexString (digest.data(), (int) digest.size(), 0).toStdString();
    }

    struct DigestCase
    {
        std::string message;
        const char* expected;   // from sha1sum
    };

    std::string repeated (char c, size_t count) { return std::string (count, c); }

    // The lengths around 56 and 64 bytes cover every way the padding can fall.
    class Sha1Digest : public testing::TestWithParam<DigestCase> {};

    TEST_P (Sha1Digest, MatchesSha1sum)
    {
        const auto& c = GetParam();
        EXPECT_EQ (hex (Sha1::of (c.message.data(), c.message.size())), c.expected);
    }

    TEST_P (Sha1Digest, SameWhenFedInUnevenPieces)
    {
        const auto& c = GetParam();
        Sha1 sha;

        // Piece sizes run 1, 14, 27, 40, 53, 66, 79, then wrap to 22 because 79 % 70 + 13 = 22.
        // Pieces both smaller and larger than a 64-byte block land at shifting offsets. The last
        // piece is clipped to what remains, and the empty message feeds nothing before finish.
        for (size_t pos = 0, piece = 1; pos < c.message.size(); pos += piece, piece = piece % 70 + 13)
            sha.update (c.message.data() + pos, std::min (piece, c.message.size() - pos));

        EXPECT_EQ (hex (sha.finish()), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P (Messages, Sha1Digest, testing::Values (
        DigestCase { "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        DigestCase { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        DigestCase { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
        DigestCase { repeated ('a', 55), "c1c8bbdc22796e28c0e15163d20899b65621d65a" },
        DigestCase { repeated ('a', 56), "c2db330f6083854c99d4b5bfb6e8f29f201be699" },
        DigestCase { repeated ('a', 63), "03f09f5b158a7a8cdad920bddc29b81c18a551f5" },
        DigestCase { repeated ('a', 64), "0098ba824b5c16427bd7a1122a5a442a25ec644d" },
        DigestCase { repeated ('a', 65), "11655326c708d70319be2610e8a57d9a5b959d3b" },
        DigestCase { repeated ('a', 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f" }));

    TEST (WebSocketAccept, SampleKeyGivesTheKnownAnswer)
    {
        EXPECT_EQ (computeWebSocketAccept ("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    }
}
} // namespace Norvane
