/*
 * Reads the test client's socket on a thread of its own, appends what arrives to a buffer and
 * turns each complete WebSocket frame into a Message stamped with the time it completed. Messages
 * are shared under the mutex, and messages hands back a copy. stop sets the flag and joins; the
 * thread sees it within one 10 ms wait.
 */
#include "support/PhoneLinkRecorder.h"

#include "phone/PhoneSocket.h"
#include "phone/WebSocketFrames.h"
#include "support/BufferedFrame.h"
#include "support/FakePhoneDesk.h"
#include "support/PhoneTestClient.h"

namespace Norvane::Testing
{
namespace
{
    constexpr int waitMs = 10;
    constexpr size_t chunkBytes = 1 << 16;
}

// worker is declared last, so the thread starts only after every member it uses has been
// constructed.
PhoneLinkRecorder::PhoneLinkRecorder (PhoneTestClient& clientToRead)
    : client (clientToRead),
      worker ([this] { run(); })
{
}

PhoneLinkRecorder::~PhoneLinkRecorder()
{
    stop();
}

void PhoneLinkRecorder::stop()
{
    stopping.store (true);

    if (worker.joinable())
        worker.join();
}

std::vector<PhoneLinkRecorder::Message> PhoneLinkRecorder::messages() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return arrived;
}

void PhoneLinkRecorder::run()
{
    std::vector<char> chunk (chunkBytes);
    auto& socket = client.raw();

    while (! stopping.load())
    {
        const auto wait = socket.waitReadable (waitMs);

        if (wait == PhoneSocket::Wait::timedOut)
            continue;

        if (wait == PhoneSocket::Wait::failed)
            break;

        const auto n = socket.readSome (chunk.data(), (int) chunk.size());

        // Nothing to read yet is not an end; zero or a negative count means the link closed or
        // failed.
        if (n == PhoneSocket::readNothingYet)
            continue;

        if (n <= 0)
            break;

        buffered.append (chunk.data(), (size_t) n);
        takeCompleteFrames();
    }

    // ended is set only when the loop stopped on its own, not after stop was called.
    ended.store (! stopping.load());
}

void PhoneLinkRecorder::takeCompleteFrames()
{
    for (;;)
    {
        // Parsing starts at consumed, past frames already taken; an incomplete frame waits for
        // more bytes.
        const auto frame = BufferedFrame::at (buffered.data() + consumed, buffered.size() - consumed);

        if (! frame.has_value())
            break;

        const auto length = frame->payloadBytes;

        Message message;
        message.completedMs = socketClockMs();
        message.opcode = frame->opcode;
        message.payloadBytes = length;
        const auto* payload = buffered.data() + consumed + frame->headerBytes;

        if (message.opcode == WebSocketFrames::opText)
        {
            message.text.assign (payload, length);
        }
        else if (message.opcode == WebSocketFrames::opBinary && length >= 2)
        {
            const auto sample = [payload] (size_t i)
            {
                // Samples are 16-bit little-endian: bytes 0x34 then 0x12 give 0x1234.
                return (std::int16_t) ((std::uint8_t) payload[2 * i] | ((std::uint8_t) payload[2 * i + 1] << 8));
            };

            // An odd trailing byte is not a sample and is left out.
            const auto count = length / 2;
            message.firstSample = sample (0);
            message.lastSample = sample (count - 1);

            for (size_t i = 1; i < count; ++i)
                if (! FakePhoneDesk::follows (sample (i - 1), sample (i)))
                    ++message.breaksInside;
        }

        consumed += frame->wireBytes();

        const std::lock_guard<std::mutex> guard (lock);
        arrived.push_back (std::move (message));
    }

    // Dropped from the front only now and then, so a long stream costs little.
    if (consumed > chunkBytes)
    {
        // Erasing only when more than a chunk is consumed keeps it from running on every frame.
        buffered.erase (0, consumed);
        consumed = 0;
    }
}

} // namespace Norvane::Testing
