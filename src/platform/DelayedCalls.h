#pragma once

#include <juce_events/juce_events.h>

#include <functional>

#include "platform/Seam.h"

namespace Norvane
{

/** One-shot hand-overs to the message thread: after a delay, or as soon as the
    message loop gets to it. callAsync may be called from any thread;
    callAfterDelay only from the message thread.

    The callbacks outlive whoever asked for them: capture a SafePointer (or
    check a generation) rather than a raw `this`.
*/
class DelayedCalls
{
public:
    virtual ~DelayedCalls() = default;

    virtual void callAfterDelay (int milliseconds, std::function<void()> callback) = 0;
    virtual void callAsync (std::function<void()> callback) = 0;

    static DelayedCalls& get() noexcept;

    using ScopedOverride = Seam<DelayedCalls>::ScopedOverride;
};

} // namespace Norvane
