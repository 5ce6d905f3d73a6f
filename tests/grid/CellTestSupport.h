#pragma once

#include "platform/DelayedCalls.h"
#include "support/TestSupport.h"

#include <vector>

namespace Norvane::Testing
{

/** Delayed calls that fall due on a ManualClock's monotonic time: advancing
    the clock runs, in order, every call whose time has come. */
class ClockedDelayedCalls final : public DelayedCalls
{
public:
    explicit ClockedDelayedCalls (ManualClock& clockToFollow) : clock (clockToFollow) {}

    void callAfterDelay (int milliseconds, std::function<void()> callback) override
    {
        delays.push_back (milliseconds);
        pending.push_back ({ clock.monotonic + milliseconds, std::move (callback) });
    }

    void callAsync (std::function<void()> callback) override { callAfterDelay (0, std::move (callback)); }

    /** Moves the clock on to an absolute offset from `origin`, running what falls due on the way. */
    void advanceTo (juce::int64 offsetMs)
    {
        const auto target = origin + offsetMs;

        for (;;)
        {
            auto next = std::min_element (pending.begin(), pending.end(),
                                          [] (const auto& a, const auto& b) { return a.dueMs < b.dueMs; });

            if (next == pending.end() || next->dueMs > target)
                break;

            clock.advance (next->dueMs - clock.monotonic);
            auto callback = std::move (next->callback);
            pending.erase (next);
            callback();
        }

        clock.advance (target - clock.monotonic);
    }

    std::vector<int> delays;

private:
    struct Pending
    {
        juce::int64 dueMs;
        std::function<void()> callback;
    };

    ManualClock& clock;
    juce::int64 origin = clock.monotonic;
    std::vector<Pending> pending;
    DelayedCalls::ScopedOverride installed { *this };
};

} // namespace Norvane::Testing
