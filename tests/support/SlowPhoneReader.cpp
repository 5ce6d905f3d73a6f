/*
 * Reads a phone's socket at a capped rate, so the desk sees a slow reader. A token bucket grows by
 * bytesPerMs for each millisecond that passes, up to burstBytes. readSome reads no more than that
 * allowance into buffered, and takeCompleteFrames moves each finished frame into messages, stamped
 * with the time it was completed. readUntil repeats this every stepMs, and rateBetween measures
 * what has arrived. The bytes taken here come straight off the client's socket.
 */
#include "support/SlowPhoneReader.h"

#include "phone/PhoneSocket.h"
#include "support/BufferedFrame.h"
#include "support/PhoneTestClient.h"

#include <algorithm>

namespace Norvane::Testing
{
namespace
{
    constexpr int stepMs = 20;
}

SlowPhoneReader::SlowPhoneReader (PhoneTestClient& clientToUse, int bytesPerSecond)
    : client (clientToUse),
      bytesPerMs (bytesPerSecond / 1000.0),
      lastRefillMs (socketClockMs()),
      chunk ((size_t) burstBytes)
{
}

bool SlowPhoneReader::readUntil (const Done& done, int timeoutMs)
{
    const auto deadline = socketClockMs() + timeoutMs;

    while (! done (messages))
    {
        // False means either the deadline passed or the link closed.
        if (socketClockMs() >= deadline || ! readSome())
            return false;

        juce::Thread::sleep (stepMs);
    }

    return true;
}

bool SlowPhoneReader::readFor (int ms)
{
    // The time-out lies beyond the end, so false tells only of a closed link.
    const auto end = socketClockMs() + ms;
    return readUntil ([end] (const std::vector<Message>&) { return socketClockMs() >= end; }, ms + 1000);
}

bool SlowPhoneReader::readSome()
{
    const auto now = socketClockMs();
    // At 8000 B/s, 20 ms since the last refill adds 160 bytes, up to burstBytes.
    allowance = std::min (burstBytes, allowance + (double) (now - lastRefillMs) * bytesPerMs);
    lastRefillMs = now;

    // The desk refills a small receive buffer as soon as it is read, so one
    // step may take several reads.
    while (allowance >= 1.0)
    {
        // The cast drops any fraction, which stays in allowance for the next step.
        const auto n = client.raw().readSome (chunk.data(), (int) allowance);

        if (n == PhoneSocket::readNothingYet)
            break;

        // Zero or a negative count means the link closed or the read failed.
        if (n <= 0)
            return false;

        allowance -= n;
        buffered.append (chunk.data(), (size_t) n);
    }

    takeCompleteFrames();
    return true;
}

void SlowPhoneReader::takeCompleteFrames()
{
    // A frame that is still incomplete stays in buffered until more bytes arrive.
    while (const auto frame = BufferedFrame::at (buffered.data(), buffered.size()))
    {
        // The stamp is when the frame was parsed, so it is only as fine as stepMs.
        messages.push_back ({ socketClockMs(), frame->opcode, buffered.substr (frame->headerBytes, frame->payloadBytes), frame->wireBytes() });
        buffered.erase (0, frame->wireBytes());
    }
}

double SlowPhoneReader::rateBetween (juce::int64 fromMs, juce::int64 toMs, int opcode) const
{
    size_t bytes = 0;

    for (const auto& message : messages)
        if (message.completedMs >= fromMs && message.completedMs < toMs && (opcode < 0 || message.opcode == opcode))
            bytes += message.wireBytes;

    // Wire bytes per second, headers included, over [fromMs, toMs); a negative opcode counts every
    // frame. For example, 4000 bytes over 2000 ms gives 2000. An empty or reversed window gives 0.
    return toMs > fromMs ? (double) bytes * 1000.0 / (double) (toMs - fromMs) : 0.0;
}

} // namespace Norvane::Testing
