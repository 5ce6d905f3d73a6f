#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** What the receivers told about one grid channel over the whole program run,
    for the show report. Only grows: `seen` stays set, minima only fall and
    counters only rise; neither disconnecting the receivers nor clearing the
    QC log resets it. The desk keeps 64 of them; message thread only. */
struct RfSessionStats
{
    static constexpr int noBatteryBars = 99;
    static constexpr int noBatteryMinutes = 1000000;

    /** A transmitter was present at a fresh poll at least once. */
    bool seen = false;

    /** The cell's label at the channel's last fresh poll. */
    juce::String channelName;

    /** The last non-empty transmitter model reported. */
    juce::String txModel;

    /** The lowest battery bar count reported; noBatteryBars when none was. */
    int minBatteryBars = noBatteryBars;

    /** The lowest runtime in minutes reported; noBatteryMinutes when none was. */
    int minBatteryMinutes = noBatteryMinutes;

    /** TX LOSS events raised, whether or not the log kept them. */
    int txLossCount = 0;

    /** RF INTERF events raised, whether or not the log kept them. */
    int interferenceCount = 0;
};

} // namespace Norvane
