#pragma once

#include "rf/RfChannelTelemetry.h"

namespace Norvane
{

/** How urgent a receiver channel's telemetry is, for the RF events and for
    the overview's rows. The two rules differ on purpose: an event is about
    the battery alone (interference and lost signal have events of their
    own), while a row ranks everything a crew member must walk to the stage
    for. The channel cells have a third rule of their own
    (RfCellRules::rfSeverity). Pure functions; any thread.

    Unknown values (negative) never count as low: the battery tests compare
    them as unsigned numbers, where every negative value is huge.
*/
namespace RfSeverity
{
    /** Telemetry older than this counts as absent. */
    constexpr juce::int64 freshForMs = 5000;

    /** The one freshness rule: the receiver set found the record, it was ever
        stamped, and it is at most freshForMs older than now (a stamp later
        than now is fresh). */
    bool isFresh (bool found, juce::int64 lastUpdateMs, juce::int64 nowMs) noexcept;

    /** Event severity of fresh telemetry, from the battery only: 2 for 0-1
        bars or 0-10 minutes, else 1 for exactly 2 bars or 0-20 minutes, else 0. */
    int batterySeverity (const RfChannelTelemetry& t) noexcept;

    /** Row severity: the battery rule, and critical also for interference or
        a present transmitter with exactly 0 RF bars (unknown bars, -1, are not
        "no signal"). */
    int rowSeverity (const RfChannelTelemetry& t) noexcept;
}

} // namespace Norvane
