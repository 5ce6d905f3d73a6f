#include "support/SlowPhoneReader.h"

#include "phone/PhoneSocket.h"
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
    allowance = std::min (burstBytes, allowance + (double) (now - lastRefillMs) * bytesPerMs);
    lastRefillMs = now;

    // The desk refills a small receive buffer as soon as it is read, so one
    // step may take several reads.
    while (allowance >= 1.0)
    {
        const auto n = client.raw().readSome (chunk.data(), (int) allowance);

        if (n == PhoneSocket::readNothingYet)
            break;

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
    for (;;)
    {
        if (buffered.size() < 2)
            return;

        const auto byte = [this] (size_t i) { return (std::uint64_t) (std::uint8_t) buffered[i]; };
        std::uint64_t length = byte (1) & 0x7f;
        size_t header = 2;

        if (length >= 126)
        {
            const size_t extra = length == 126 ? 2 : 8;

            if (buffered.size() < 2 + extra)
                return;

            length = 0;

            for (size_t i = 0; i < extra; ++i)
                length = (length << 8) | byte (2 + i);

            header += extra;
        }

        if (buffered.size() < header + length)
            return;

        messages.push_back ({ socketClockMs(), (int) (byte (0) & 0x0f), buffered.substr (header, (size_t) length), header + (size_t) length });
        buffered.erase (0, header + (size_t) length);
    }
}

double SlowPhoneReader::rateBetween (juce::int64 fromMs, juce::int64 toMs, int opcode) const
{
    size_t bytes = 0;

    for (const auto& message : messages)
        if (message.completedMs >= fromMs && message.completedMs < toMs && (opcode < 0 || message.opcode == opcode))
            bytes += message.wireBytes;

    return toMs > fromMs ? (double) bytes * 1000.0 / (double) (toMs - fromMs) : 0.0;
}

} // namespace Norvane::Testing
