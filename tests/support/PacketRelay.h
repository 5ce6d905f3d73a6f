#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <random>
#include <thread>
#include <vector>

#include "support/LoopbackSockets.h"

namespace Norvane::Testing
{

/** The middle of a NamespaceLink: a thread that takes every frame (address
    resolution too) from one veth end and puts it out of the other, late by
    a one-way delay and with a chance of being lost, so that both ends' TCP
    sees a real round trip and real losses. Frames keep their order: none
    leaves before the one that came in ahead of it. Losses follow a seed of
    their own for each direction, so a run can be repeated.

    Frames go out through the end's queueing discipline, so a far token
    bucket on that end shapes them, and a frame its full queue refuses is
    counted and gone, as it would be at a congested router.

    Made on a thread inside the namespace that holds both ends; the thread
    stops within a few milliseconds of the destructor and is joined there. */
class PacketRelay final
{
public:
    struct Direction
    {
        int delayMs = 0;        // one way
        double loss = 0.0;      // chance that a frame is dropped
    };

    struct Settings
    {
        Direction towardPhone;
        Direction towardDesk;
        std::uint32_t seed = 1;
    };

    struct Counts
    {
        std::uint64_t forwarded = 0;
        std::uint64_t lost = 0;         // dropped on purpose
        std::uint64_t refused = 0;      // the outgoing end did not take it (a full queue)
    };

    PacketRelay (const juce::String& deskEnd, const juce::String& phoneEnd, const Settings& settings);
    ~PacketRelay();

    bool isRunning() const noexcept { return worker.joinable() && ! ended.load(); }
    const juce::String& failure() const noexcept { return whyNot; }

    Counts towardPhone() const noexcept { return lanes[0].counts(); }
    Counts towardDesk() const noexcept { return lanes[1].counts(); }

    /** Frames longer than an Ethernet frame: an end still has offloads on. */
    std::uint64_t oversized() const noexcept { return oversizedFrames.load(); }

    /** Frames the kernel dropped before the relay could read them. */
    std::uint64_t missed() const noexcept { return missedFrames.load(); }

    /** The counts in a line, for a test's report. */
    juce::String describe() const;

private:
    struct Held
    {
        std::int64_t dueNs = 0;
        std::vector<std::uint8_t> frame;
    };

    /** One direction: frames read from one end and held for the other. */
    struct Lane
    {
        Counts counts() const noexcept { return { forwarded.load(), lost.load(), refused.load() }; }

        Direction settings;
        std::mt19937 random;
        std::bernoulli_distribution losing;
        std::deque<Held> held;
        std::int64_t lastDueNs = 0;
        std::atomic<std::uint64_t> forwarded { 0 };
        std::atomic<std::uint64_t> lost { 0 };
        std::atomic<std::uint64_t> refused { 0 };
    };

    void run();
    void take (int lane, std::vector<std::uint8_t>& buffer);
    void release (int lane, std::int64_t nowNs);
    void collectKernelDrops();

    ScopedSocket ends[2];   // the desk's side, the phone's side
    ScopedSocket wake;
    Lane lanes[2];          // toward the phone, toward the desk
    std::atomic<bool> stopping { false };
    std::atomic<bool> ended { false };
    std::atomic<std::uint64_t> oversizedFrames { 0 };
    std::atomic<std::uint64_t> missedFrames { 0 };
    juce::String whyNot;
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE (PacketRelay)
};

} // namespace Norvane::Testing
