/*
 * Implements the freshness test and the two severity rules. Both rules share the same two battery
 * tests, so the event and the row read the battery alike.
 */
#include "rf/RfSeverity.h"

namespace Norvane::RfSeverity
{
namespace
{
    // Casting a negative value to uint32 makes it huge, so atMost(-1, 10) is false and unknown
    // readings never count as low.
    bool atMost (int value, juce::uint32 limit) noexcept { return (juce::uint32) value <= limit; }

    bool batteryCritical (const RfChannelTelemetry& t) noexcept
    {
        return atMost (t.batteryBars, 1) || atMost (t.batteryMinutes, 10);
    }

    bool batteryLow (const RfChannelTelemetry& t) noexcept
    {
        return t.batteryBars == 2 || atMost (t.batteryMinutes, 20);
    }
}

bool isFresh (bool found, juce::int64 lastUpdateMs, juce::int64 nowMs) noexcept
{
    // A stamp of 0 means the record was never stamped. A stamp later than now gives a negative
    // difference and is therefore fresh.
    return found && lastUpdateMs != 0 && nowMs - lastUpdateMs <= freshForMs;
}

int batterySeverity (const RfChannelTelemetry& t) noexcept
{
    if (batteryCritical (t))
        return 2;

    return batteryLow (t) ? 1 : 0;
}

int rowSeverity (const RfChannelTelemetry& t) noexcept
{
    if (batteryCritical (t) || t.interference || (t.txPresent && t.rfBars == 0))
        return 2;

    return batteryLow (t) ? 1 : 0;
}

} // namespace Norvane::RfSeverity
