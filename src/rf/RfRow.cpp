/*
 * Builds overview rows from fresh receiver telemetry and orders them for the runway. makeRfRow
 * copies the record's fields, makes the grid index 1-based, turns the antenna into a label through
 * antennaLabel and takes the severity from RfSeverity::rowSeverity. compareRunwayRows then ranks
 * those rows.
 */
#include "rf/RfRow.h"

#include "rf/RfSeverity.h"

namespace Norvane
{
namespace
{
    // These sort keys put unknown values after every runtime below 100000 minutes and after every
    // bar count, since bars run 0 to 5.
    constexpr int unknownMinutesKey = 100000;
    constexpr int unknownBarsKey = 99;

    int minutesKey (const RfRow& row) noexcept { return row.batteryMinutes < 0 ? unknownMinutesKey : row.batteryMinutes; }
    int barsKey (const RfRow& row) noexcept    { return row.batteryBars < 0 ? unknownBarsKey : row.batteryBars; }
}

std::optional<RfRow> makeRfRow (int gridIndex, juce::int64 nowMs, bool found, const RfChannelTelemetry& record,
                                const juce::String& cellLabel, int prep)
{
    if (! RfSeverity::isFresh (found, record.lastUpdateMs, nowMs))
        return std::nullopt;

    RfRow row;
    row.channel = gridIndex + 1;
    row.name = cellLabel;
    row.tx = record.txModel;
    row.present = record.txPresent;
    row.batteryBars = record.batteryBars;
    row.batteryMinutes = record.batteryMinutes;
    row.rfBars = record.rfBars;
    row.quality = record.quality;
    row.antenna = antennaLabel (record.antenna);
    row.muted = record.muted;
    row.interference = record.interference;
    row.prep = prep;
    row.severity = RfSeverity::rowSeverity (record);
    return row;
}

bool compareRunwayRows (const RfRow& a, const RfRow& b) noexcept
{
    if (a.severity != b.severity)
        return a.severity > b.severity;

    // Example: two critical rows with 8 minutes and with an unknown runtime sort the 8-minute row
    // first; equal minutes fall through to bars.
    if (const auto ma = minutesKey (a), mb = minutesKey (b); ma != mb)
        return ma < mb;

    return barsKey (a) < barsKey (b);
}

} // namespace Norvane
