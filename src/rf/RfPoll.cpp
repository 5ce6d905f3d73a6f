/*
 * Turns one visit of a grid channel into a freshness flag and up to three events. It compares this
 * visit's transmitter, interference and battery state with what the same channel had at its last
 * visit. The three prev arrays are written on every in-range visit, primed or not. Events come
 * only once endPass has set primed, and the session statistics learn only from fresh records.
 */
#include "rf/RfPoll.h"

#include "audio/QcEvent.h"
#include "look/ThemePalette.h"
#include "rf/RfSeverity.h"

namespace Norvane
{
namespace
{
    // The minima start at their "none" values, so the first known reading always replaces them;
    // unknown (negative) readings are skipped.
    void learn (RfSessionStats& stats, const RfChannelTelemetry& record, const juce::String& cellLabel)
    {
        if (record.txPresent)
            stats.seen = true;

        stats.channelName = cellLabel;

        if (record.txModel.isNotEmpty())
            stats.txModel = record.txModel;

        if (record.batteryBars >= 0)
            stats.minBatteryBars = std::min (stats.minBatteryBars, record.batteryBars);

        if (record.batteryMinutes >= 0)
            stats.minBatteryMinutes = std::min (stats.minBatteryMinutes, record.batteryMinutes);
    }
}

RfPoll::ChannelOutcome RfPoll::visitChannel (int channel, juce::int64 nowMs, bool found, const RfChannelTelemetry& record,
                                             const juce::String& cellLabel, RfSessionStats& stats)
{
    ChannelOutcome outcome;

    if (channel < 0 || channel >= numChannels)
        return outcome;

    const auto index = (size_t) channel;
    const bool fresh = RfSeverity::isFresh (found, record.lastUpdateMs, nowMs);
    // Stale telemetry counts as no transmitter, no interference and battery severity 0, so a
    // present transmitter whose telemetry goes stale raises TX LOSS.
    const bool txPresent = fresh && record.txPresent;
    const bool rfWarning = fresh && record.interference;
    const int batterySeverity = fresh ? RfSeverity::batterySeverity (record) : 0;

    outcome.fresh = fresh;

    if (fresh)
        learn (stats, record, cellLabel);

    const auto raise = [&outcome] (int type, int paletteIndex, bool beep)
    {
        outcome.events[(size_t) outcome.numEvents++] = { type, paletteIndex, beep };
    };

    if (primed)
    {
        // A transmitter never seen present has nothing to lose or get back.
        if (stats.seen && txPresent != prevTxPresent[index])
        {
            if (txPresent)
            {
                raise (QcEventType::txBack, PaletteRole::green, false);
            }
            else
            {
                raise (QcEventType::txLoss, PaletteRole::red, true);
                ++stats.txLossCount;
            }
        }

        if (rfWarning && ! prevRfWarning[index])
        {
            raise (QcEventType::rfInterference, PaletteRole::red, true);
            ++stats.interferenceCount;
        }

        // Only a rise raises an event: 0 to 1 gives BATT LOW, 0 or 1 to 2 gives BATT CRIT, and a
        // fall followed by a new rise raises again.
        if (batterySeverity > prevBatterySeverity[index])
        {
            if (batterySeverity == 2)
                raise (QcEventType::batteryCritical, PaletteRole::red, true);
            else
                raise (QcEventType::batteryLow, PaletteRole::amber, false);
        }
    }

    // Stored before priming as well, so the first primed pass compares with the pass that primed
    // it.
    prevTxPresent[index] = txPresent;
    prevRfWarning[index] = rfWarning;
    prevBatterySeverity[index] = batterySeverity;

    return outcome;
}

} // namespace Norvane
