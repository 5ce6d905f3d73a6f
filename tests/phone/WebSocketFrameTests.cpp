/*
 * Tests how WebSocketFrames writes and reads single frames, comparing against headers built by
 * hand. Writing is checked for the shortest length form and an unmasked header. Reading runs over
 * a connected PhoneSocket pair: the phone end sends a frame, sometimes split by a pause, and a
 * read on the server end must return the opcode and the unmasked payload. Further cases check that
 * oversized lengths fail before any payload is read, that a binary frame ignores the text limit,
 * that a pause longer than the wait fails, that each read returns one fragment, and that a peer
 * closing mid-frame fails the read.
 */
#include <gtest/gtest.h>

#include "phone/PhoneSocket.h"
#include "phone/WebSocketFrames.h"

#include <thread>

namespace Norvane
{
namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // Each byte is i * 7 + 3 truncated to eight bits, so a dropped, shifted or wrongly unmasked
    // byte shows up. For example, index 0 gives 3 and index 37 gives 262, which wraps to 6.
    Bytes payloadOf (size_t size)
    {
        Bytes payload (size);

        for (size_t i = 0; i < size; ++i)
            payload[i] = (std::uint8_t) (i * 7 + 3);

        return payload;
    }

    /** A frame header written byte by byte, independent of the code under test. */
    Bytes handMadeHeader (int firstByte, std::uint64_t length, bool masked)
    {
        const std::uint8_t maskBit = masked ? 0x80 : 0;
        Bytes header { (std::uint8_t) firstByte };

        // Under 126 the length fits in the second byte itself; for example, 125 with a mask gives
        // 0x80 | 0x7d = 0xfd.
        if (length < 126)
        {
            header.push_back ((std::uint8_t) (maskBit | length));
        }
        else if (length <= 0xffff)
        {
            // From 126 to 65535 the marker 126 is followed by two big-endian length bytes; for
            // example, an unmasked 200 gives 0x7e, 0x00, 0xc8.
            header.insert (header.end(), { (std::uint8_t) (maskBit | 126), (std::uint8_t) (length >> 8), (std::uint8_t) length });
        }
        else
        {
            // Above that, the marker 127 is followed by eight big-endian bytes from the top shift
            // down. The length is written as given even with its top bit set, so the refusal cases
            // can send such headers.
            header.push_back ((std::uint8_t) (maskBit | 127));

            for (int shift = 56; shift >= 0; shift -= 8)
                header.push_back ((std::uint8_t) (length >> shift));
        }

        return header;
    }

    // Holds both ends of a connected PhoneSocket pair: the server end is read by the code under
    // test and the phone end plays the client. Delayed sends run on their own thread, so the read
    // on the test thread can block meanwhile.
    struct Link
    {
        Link() { std::tie (server, phone) = PhoneSocket::connectedPair(); }

        void phoneSendsLater (Bytes bytes, int afterMs)
        {
            // The lambda owns its own copy of the bytes and captures this, so the Link must
            // outlive the thread; the destructor's join makes sure of that.
            writer = std::thread ([this, bytes = std::move (bytes), afterMs]
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (afterMs));
                phone->sendAll (bytes.data(), bytes.size(), 5000);
            });
        }

        // The body runs before the members are destroyed, so the writer is joined while phone
        // still exists. Destroying a joinable std::thread would terminate the program.
        ~Link()
        {
            if (writer.joinable())
                writer.join();
        }

        std::unique_ptr<PhoneSocket> server, phone;
        std::thread writer;
    };

    //==============================================================================
    struct WriteCase
    {
        size_t length;
        size_t headerBytes;
    };

    class FrameWriting : public testing::TestWithParam<WriteCase> {};

    TEST_P (FrameWriting, UsesTheShortestLengthFormAndNoMask)
    {
        const auto payload = payloadOf (GetParam().length);
        Bytes frame;
        WebSocketFrames::append (frame, WebSocketFrames::opBinary, payload.data(), payload.size());

        const auto expectedHeader = handMadeHeader (0x82, payload.size(), false);
        // Guards the hand-made header against the case table first, so a wrong table entry fails
        // here rather than showing up as a frame mismatch.
        ASSERT_EQ (expectedHeader.size(), GetParam().headerBytes);
        ASSERT_EQ (frame.size(), expectedHeader.size() + payload.size());
        // frameBytes must predict the appended size without writing; for example, a payload of
        // 65536 gives 10 + 65536.
        EXPECT_EQ (WebSocketFrames::frameBytes (payload.size()), frame.size());
        EXPECT_TRUE (std::equal (expectedHeader.begin(), expectedHeader.end(), frame.begin()));
        EXPECT_TRUE (std::equal (payload.begin(), payload.end(), frame.begin() + (std::ptrdiff_t) expectedHeader.size()));
    }

    // Each length sits on a boundary between length forms: 125/126 between the one-byte and 16-bit
    // forms, and 65535/65536 between the 16-bit and 64-bit forms.
    INSTANTIATE_TEST_SUITE_P (Lengths, FrameWriting, testing::Values (
        WriteCase { 0, 2 }, WriteCase { 125, 2 }, WriteCase { 126, 4 }, WriteCase { 65535, 4 }, WriteCase { 65536, 10 }));

    TEST (FrameWriting, TextFrameCarriesUtf8Bytes)
    {
        const juce::String text = juce::String::charToString ((juce::juce_wchar) 0xe9);   // one character, two bytes
        const auto utf8 = text.toUTF8();
        Bytes frame;
        // sizeInBytes counts the terminating null, hence the - 1, which leaves the two UTF-8 bytes
        // 0xc3 0xa9.
        WebSocketFrames::append (frame, WebSocketFrames::opText, utf8.getAddress(), utf8.sizeInBytes() - 1);

        // 0x81 is FIN with the text opcode, matching the 0x82 the binary cases use, and 0x02 is
        // the unmasked length.
        EXPECT_EQ (frame, (Bytes { 0x81, 0x02, 0xc3, 0xa9 }));
    }

    //==============================================================================
    struct ReadCase
    {
        std::uint64_t length;
        bool masked;
        int splitAfter;   // bytes sent at once; the rest follows after a pause (0: all at once)
    };

    class FrameReading : public testing::TestWithParam<ReadCase> {};

    TEST_P (FrameReading, ReturnsOpcodeAndUnmaskedPayload)
    {
        const auto& c = GetParam();
        const auto payload = payloadOf ((size_t) c.length);
        const std::uint8_t key[4] { 0x11, 0x22, 0x33, 0x44 };

        auto wire = handMadeHeader (0x82, c.length, c.masked);

        if (c.masked)
            wire.insert (wire.end(), key, key + 4);

        // Masking XORs each payload byte with the key byte at its index modulo 4; the read must
        // undo this to give back payloadOf.
        for (size_t i = 0; i < payload.size(); ++i)
            wire.push_back (c.masked ? (std::uint8_t) (payload[i] ^ key[i % 4]) : payload[i]);

        Link link;
        const auto split = (size_t) c.splitAfter;
        // The first split bytes go now and the rest follow from the writer thread after 100 ms, so
        // the read has to wait partway through. With a split of 0, nothing goes now and the whole
        // frame is sent from the thread at once.
        ASSERT_TRUE (link.phone->sendAll (wire.data(), split, 1000));
        link.phoneSendsLater (Bytes (wire.begin() + (std::ptrdiff_t) split, wire.end()), split > 0 ? 100 : 0);

        Bytes received;
        // {} reads with the default ReadLimits, under which a 1 << 20 payload is still accepted.
        EXPECT_EQ (WebSocketFrames::read (*link.server, received, {}), WebSocketFrames::opBinary);
        EXPECT_EQ (received, payload);
    }

    // For example, 200 masked has a four-byte header (two bytes plus two length bytes), so a split
    // after 3 falls between the two length bytes; 65535 adds four key bytes after its four, so 6
    // lands in the key.
    INSTANTIATE_TEST_SUITE_P (Frames, FrameReading, testing::Values (
        ReadCase { 0, true, 0 },
        ReadCase { 125, true, 0 },
        ReadCase { 126, false, 0 },
        ReadCase { 200, true, 3 },          // split inside the extended length
        ReadCase { 65535, true, 6 },        // split inside the masking key
        ReadCase { 65536, false, 1 },       // split inside the header
        ReadCase { 65536, true, 5000 },     // split inside the payload
        ReadCase { 1u << 20, true, 0 }));   // the largest frame accepted

    struct RefusalCase
    {
        int firstByte;
        std::uint64_t length;
    };

    class OversizedFrame : public testing::TestWithParam<RefusalCase> {};

    // Only a header and four key bytes are sent, so the read must refuse on the header alone and
    // leave received empty.
    TEST_P (OversizedFrame, FailsBeforeAnyPayloadIsRead)
    {
        WebSocketFrames::ReadLimits limits;
        limits.maxTextPayload = 1024;

        Link link;
        const auto header = handMadeHeader (GetParam().firstByte, GetParam().length, true);
        ASSERT_TRUE (link.phone->sendAll (header.data(), header.size(), 1000));
        // Four arbitrary bytes stand in the place of the masking key.
        ASSERT_TRUE (link.phone->sendAll ("mask", 4, 1000));   // and no payload at all

        Bytes received;
        EXPECT_EQ (WebSocketFrames::read (*link.server, received, limits), WebSocketFrames::readFailed);
        EXPECT_TRUE (received.empty());
    }

    // Covers one past 1 << 20, two lengths with the top bit set, and a text frame one byte over
    // the 1024 limit set in the test.
    INSTANTIATE_TEST_SUITE_P (Lengths, OversizedFrame, testing::Values (
        RefusalCase { 0x82, (1u << 20) + 1 },
        RefusalCase { 0x82, 0x8000000000000000ull },   // top bit set
        RefusalCase { 0x82, 0xffffffffffffffffull },
        RefusalCase { 0x81, 1025 }));                  // over the text limit

    // 4000 bytes is well past the 1024 text limit, but the frame is binary, so it must still be
    // read.
    TEST (FrameReading, BinaryFrameIsNotHeldToTheTextLimit)
    {
        WebSocketFrames::ReadLimits limits;
        limits.maxTextPayload = 1024;

        Link link;
        Bytes frame;
        const auto payload = payloadOf (4000);
        WebSocketFrames::append (frame, WebSocketFrames::opBinary, payload.data(), payload.size());
        ASSERT_TRUE (link.phone->sendAll (frame.data(), frame.size(), 1000));

        Bytes received;
        EXPECT_EQ (WebSocketFrames::read (*link.server, received, limits), WebSocketFrames::opBinary);
    }

    TEST (FrameReading, PauseInsideAFrameLongerThanTheWaitFails)
    {
        WebSocketFrames::ReadLimits limits;
        limits.waitMs = 100;

        Link link;
        // 0x85 announces a masked five-byte text frame; the key and payload come 400 ms later,
        // past the 100 ms wait.
        const Bytes start { 0x81, 0x85 };
        ASSERT_TRUE (link.phone->sendAll (start.data(), start.size(), 1000));
        link.phoneSendsLater ({ 1, 2, 3, 4, 'h', 'e', 'l', 'l', 'o' }, 400);

        Bytes received;
        EXPECT_EQ (WebSocketFrames::read (*link.server, received, limits), WebSocketFrames::readFailed);
    }

    // Each read returns exactly one frame: the continuation is not joined to the text frame before
    // it. The second read replaces received instead of appending to it.
    TEST (FrameReading, FragmentsStandAloneWithTheirOwnOpcodes)
    {
        Link link;
        const Bytes wire { 0x01, 0x03, 'a', 'b', 'c',     // text, FIN clear
                           0x80, 0x02, 'd', 'e' };        // continuation, FIN set
        ASSERT_TRUE (link.phone->sendAll (wire.data(), wire.size(), 1000));

        Bytes received;
        EXPECT_EQ (WebSocketFrames::read (*link.server, received, {}), WebSocketFrames::opText);
        EXPECT_EQ (received, (Bytes { 'a', 'b', 'c' }));
        EXPECT_EQ (WebSocketFrames::read (*link.server, received, {}), WebSocketFrames::opContinuation);
        EXPECT_EQ (received, (Bytes { 'd', 'e' }));
    }

    TEST (FrameReading, PeerGoneMidFrameFails)
    {
        Link link;
        // 0x7e announces a 16-bit length, but only its first byte arrives before the phone end is
        // destroyed, so the peer goes away inside the header.
        const Bytes start { 0x82, 0x7e, 0x01 };
        ASSERT_TRUE (link.phone->sendAll (start.data(), start.size(), 1000));
        link.phone.reset();

        Bytes received;
        EXPECT_EQ (WebSocketFrames::read (*link.server, received, {}), WebSocketFrames::readFailed);
    }
}
} // namespace Norvane
