/*
 * Advances a virtual clock in 1 ms ticks. write adds bytes to the stream and sends whatever the
 * current budget allows. advanceTo refills the budget on each tick, sends again, and moves
 * ackedBytes past every segment whose acknowledgement time has come. Segments are pushed in stream
 * order and their ackedAtMs never decreases, which is what lets deliveredAtMs binary-search them
 * and lets the ack loop stop at the first one still pending.
 */
#include "support/SimulatedPhoneLink.h"

#include <algorithm>

namespace Norvane::Testing
{

namespace
{
    constexpr double tickMs = 1.0;

    // A full segment's trip: out at the bottleneck's rate, back at once.
    double roundTripOf (const SimulatedPhoneLink::Shape& shape, double bytesPerSecond)
    {
        // With oneWayMs 10 and 1.25e6 B/s: 20 + 1448 * 1000 / 1.25e6 = 21.1584 ms.
        return 2.0 * shape.oneWayMs + (double) SimulatedPhoneLink::segmentBytes * 1000.0 / bytesPerSecond;
    }
}

SimulatedPhoneLink::SimulatedPhoneLink (Shape linkShape)
    : shape (linkShape),
      bytesPerSecond (linkShape.bytesPerSecond),
      smallestRoundTripMs (roundTripOf (linkShape, linkShape.bytesPerSecond)),
      random (linkShape.seed),
      budgetBytes (linkShape.burstBytes)
{
}

void SimulatedPhoneLink::setBytesPerSecond (double newBytesPerSecond) noexcept
{
    bytesPerSecond = newBytesPerSecond;
    // Keeping the minimum means a faster rate lowers the smallest round trip, while a slower one
    // leaves it where it was.
    smallestRoundTripMs = std::min (smallestRoundTripMs, roundTripOf (shape, bytesPerSecond));
}

std::uint64_t SimulatedPhoneLink::write (size_t numBytes)
{
    writtenBytes += numBytes;
    // Only the budget already saved up goes out now; the rest waits for the ticks of advanceTo.
    transmit (clockMs);
    return writtenBytes;
}

void SimulatedPhoneLink::advanceTo (double nowMs)
{
    // A fractional nowMs runs the clock only to the last whole tick at or before it.
    while (clockMs + tickMs <= nowMs)
    {
        clockMs += tickMs;
        // At 1.25e6 B/s a tick adds 1250 bytes; the cap is the larger of burstBytes and 2896, so
        // 4096 with the default shape.
        budgetBytes = std::min (budgetBytes + bytesPerSecond * tickMs / 1000.0,
                                std::max (shape.burstBytes, 2.0 * (double) segmentBytes));
        transmit (clockMs);

        while (segmentsAcked < segments.size() && segments[segmentsAcked].ackedAtMs <= clockMs)
            ackedBytes = segments[segmentsAcked++].end;
    }
}

void SimulatedPhoneLink::transmit (double atMs)
{
    while (sentBytes < writtenBytes)
    {
        const auto length = std::min<std::uint64_t> (segmentBytes, writtenBytes - sentBytes);

        // A segment goes out only when the budget covers all of it, so a full 1448 bytes waits for
        // 1448 bytes of budget.
        if (budgetBytes < (double) length)
            return;

        budgetBytes -= (double) length;
        sentBytes += length;

        // Unlike roundTripOf, this leaves out the time on the wire, since the budget already paces
        // sending.
        const auto roundTripMs = 2.0 * shape.oneWayMs;
        auto ackedAtMs = atMs + roundTripMs;

        // Found missing a round trip later and sent again; a lost
        // retransmission waits for the timeout.
        if (chance (random) < shape.lossRate)
        {
            // The first loss adds one round trip, and each further lost retransmission adds the
            // larger of 200 ms and two round trips.
            ackedAtMs += roundTripMs;

            while (chance (random) < shape.lossRate)
                ackedAtMs += std::max (retransmitTimeoutMs, 2.0 * roundTripMs);
        }

        // A cumulative acknowledgement covers a segment only once every
        // earlier one is in.
        latestAckMs = std::max (latestAckMs, ackedAtMs);
        segments.push_back ({ sentBytes, latestAckMs });
    }
}

double SimulatedPhoneLink::deliveredAtMs (std::uint64_t streamEnd) const
{
    // lower_bound finds the first segment whose end reaches streamEnd, which is the one that
    // carries its last byte.
    const auto covering = std::lower_bound (segments.begin(), segments.end(), streamEnd,
                                            [] (const Segment& segment, std::uint64_t end) { return segment.end < end; });

    if (covering == segments.end())
        return -1.0;

    // The phone holds the data one one-way delay before the desk sees the acknowledgement.
    return covering->ackedAtMs - shape.oneWayMs;
}

} // namespace Norvane::Testing
