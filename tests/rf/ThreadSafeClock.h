#pragma once

#include <atomic>

#include "platform/Clock.h"

namespace Norvane::Testing
{

/** A clock for tests with worker threads: the real time plus an offset the
    test can move, or a wall time frozen where the test puts it. Safe to
    read from any thread while the test changes it. */
class ThreadSafeClock final : public Clock
{
public:
    juce::int64 wallMs() const override
    {
        const auto frozen = frozenWall.load();
        return frozen != 0 ? frozen : juce::Time::currentTimeMillis() + offset.load();
    }

    juce::int64 monotonicMs() const override
    {
        return (juce::int64) juce::Time::getMillisecondCounterHiRes() + offset.load();
    }

    /** Moves both time bases forward at once (a frozen wall clock too). */
    void advance (juce::int64 milliseconds)
    {
        offset += milliseconds;

        for (auto frozen = frozenWall.load(); frozen != 0;)
            if (frozenWall.compare_exchange_weak (frozen, frozen + milliseconds))
                break;
    }

    /** Holds the wall clock at that time (0 lets it run again). */
    void freezeWallAt (juce::int64 wall) { frozenWall = wall; }

private:
    std::atomic<juce::int64> offset { 0 }, frozenWall { 0 };
    Clock::ScopedOverride installed { *this };
};

} // namespace Norvane::Testing
