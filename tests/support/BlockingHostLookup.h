#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/HostLookup.h"

namespace Norvane::Testing
{

/** A host lookup that hangs, like a resolver waiting on a dead name server,
    until the test releases it; then it answers the host text itself (so
    address texts still connect). On destruction it releases every caller
    and waits until each has left, so a worker that was left behind never
    runs on a freed stand-in. Any thread. */
class BlockingHostLookup final : public HostLookup
{
public:
    ~BlockingHostLookup() override
    {
        std::unique_lock<std::mutex> guard (mutex);
        released = true;
        changed.notify_all();
        changed.wait (guard, [this] { return inside == 0; });
    }

    juce::String resolveIPv4 (const juce::String& host) override
    {
        std::unique_lock<std::mutex> guard (mutex);
        ++inside;
        ++calls;
        changed.notify_all();
        changed.wait (guard, [this] { return released; });
        --inside;
        changed.notify_all();   // under the lock: the destructor cannot finish before it is released
        return host;
    }

    /** Waits until that many lookups are hanging at once. */
    bool waitForHanging (int count, int timeoutMs)
    {
        std::unique_lock<std::mutex> guard (mutex);
        return changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&] { return inside >= count; });
    }

    void release()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        released = true;
        changed.notify_all();
    }

    int hanging() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return inside;
    }

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    int inside = 0, calls = 0;
    bool released = false;

    HostLookup::ScopedOverride installed { *this };
};

} // namespace Norvane::Testing
