#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** What one grid channel's wireless link did over the whole run of the desk:
    it only grows (seen stays set, minima only fall, counters only rise) and
    feeds the show report. Message thread only. */
struct RfSessionStats
{
    bool seen = false;                 // a transmitter was present at a fresh poll at least once
    juce::String channelName;          // the cell's label at the last fresh poll
    juce::String txModel;              // the last non-empty transmitter model reported
    int minBatteryBars = 99;           // 99: none reported
    int minBatteryMinutes = 1000000;   // 1000000: none reported
    int txLossCount = 0;
    int interferenceCount = 0;
};

} // namespace Norvane
