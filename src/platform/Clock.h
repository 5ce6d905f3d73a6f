#pragma once

#include <juce_core/juce_core.h>

#include "platform/Seam.h"

namespace Norvane
{

/** The desk's two time bases.

    wallMs is what is shown and stored (events, chat, telemetry freshness).
    monotonicMs never jumps with the system clock and is what every interval
    (auto-lock idle time, double-click gaps, flash fades) is measured with.

    Both may be called from any thread.
*/
class Clock
{
public:
    virtual ~Clock() = default;

    /** Milliseconds since 1970 (UTC). */
    virtual juce::int64 wallMs() const = 0;

    /** Milliseconds on a counter that only moves forward; its origin is arbitrary. */
    virtual juce::int64 monotonicMs() const = 0;

    /** The clock in use: the system's, unless a test put a stand-in in place. */
    static Clock& get() noexcept;

    using ScopedOverride = Seam<Clock>::ScopedOverride;
};

} // namespace Norvane
