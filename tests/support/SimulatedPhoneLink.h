#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "phone/PhoneLinkPass.h"

namespace Norvane::Testing
{

/** A phone's TCP link in virtual time, as the desk's kernel sees it. Bytes
    written leave through a bottleneck of bytesPerSecond (with a small burst,
    like a token bucket shaper), reach the phone oneWayMs later and are
    acknowledged oneWayMs after that. A lost segment holds back the
    acknowledgement of everything sent after it until its retransmission
    gets through: one round trip after the loss, or a further timeout when
    the retransmission is lost too. queued() is what Linux's SIOCOUTQ tells:
    written and not yet acknowledged, wherever the bytes wait. The rate may
    change during a run, as a phone's Wi-Fi does; the smallest round trip is
    the smallest the link has had, as the kernel keeps it.

    Not TCP: no congestion window, no receive window. It is the queue the
    desk sees on a slow link, a long one and a lossy one. */
class SimulatedPhoneLink final : public PhoneLinkPass::Link
{
public:
    struct Shape
    {
        double bytesPerSecond = 1.25e6;
        double oneWayMs = 0.0;
        double lossRate = 0.0;
        std::uint32_t seed = 1;
        double burstBytes = 4096.0;
    };

    static constexpr size_t segmentBytes = 1448;
    static constexpr double retransmitTimeoutMs = 200.0;

    explicit SimulatedPhoneLink (Shape shape);

    /** Queues a message; returns the stream offset just past its last byte. */
    std::uint64_t write (size_t numBytes);

    /** Runs the link up to nowMs (which never goes back). */
    void advanceTo (double nowMs);

    /** The bottleneck's rate from now on. */
    void setBytesPerSecond (double bytesPerSecond) noexcept;

    std::uint64_t written() const noexcept { return writtenBytes; }
    size_t queued() const noexcept { return (size_t) (writtenBytes - ackedBytes); }

    juce::int64 nowMs() override { return (juce::int64) clockMs; }
    size_t queuedBytes() override { return queued(); }
    bool isWritable() override { return true; }
    double minRoundTripMs() override { return smallestRoundTripMs; }

    /** When the phone's application has, or will have, every byte before
        streamEnd in order; negative while some of them are not yet sent. */
    double deliveredAtMs (std::uint64_t streamEnd) const;

private:
    struct Segment
    {
        std::uint64_t end;
        double ackedAtMs;   // by the desk; in order: never before an earlier segment's
    };

    void transmit (double atMs);

    const Shape shape;
    double bytesPerSecond;
    double smallestRoundTripMs;
    std::mt19937 random;
    std::uniform_real_distribution<double> chance { 0.0, 1.0 };

    double clockMs = 0.0;
    double budgetBytes = 0.0;
    std::uint64_t writtenBytes = 0;
    std::uint64_t sentBytes = 0;
    std::uint64_t ackedBytes = 0;
    double latestAckMs = 0.0;
    std::vector<Segment> segments;
    size_t segmentsAcked = 0;
};

} // namespace Norvane::Testing
