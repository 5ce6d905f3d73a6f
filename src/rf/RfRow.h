#pragma once

#include <optional>

#include "rf/RfChannelTelemetry.h"

namespace Norvane
{

/** One line of the battery runway / RF overview: a wireless channel with
    fresh telemetry. A plain value; any thread. */
struct RfRow
{
    int channel = 0;             // grid channel, 1-based
    juce::String name;           // the cell's label, not the receiver's channel name
    juce::String tx;             // transmitter model, empty when unknown
    bool present = false;
    int batteryBars = -1;        // 0..5, negative = unknown
    int batteryMinutes = -1;     // negative = unknown
    int rfBars = -1;             // 0..5, negative = unknown
    int quality = -1;            // 0..5, negative = unknown
    juce::String antenna;        // "A", "B", "A+B" or "-"
    bool muted = false;
    bool interference = false;
    int prep = 0;                // 0 none, 1 Deployed, 2 Mic'd, 3 Checked
    int severity = 0;            // 0 ok, 1 warning, 2 critical
};

/** The row of grid channel `gridIndex` (0-based) from what the receiver set
    found for it at wall-clock time `nowMs`; nothing when the telemetry is not
    fresh. A fresh record without a transmitter still makes a row. */
std::optional<RfRow> makeRfRow (int gridIndex, juce::int64 nowMs, bool found, const RfChannelTelemetry& record,
                                const juce::String& cellLabel, int prep);

/** The runway order, a strict weak order: critical rows first, then warnings;
    within a severity the shortest runtime first (unknown after every known
    one), then the fewest bars (unknown last). Rows equal in all three keys
    have no order among themselves. */
bool compareRunwayRows (const RfRow& a, const RfRow& b) noexcept;

} // namespace Norvane
