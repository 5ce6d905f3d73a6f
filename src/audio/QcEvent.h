#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Norvane
{

/** The kinds of QC event, in their stored order. */
namespace QcEventType
{
    constexpr int clip = 0;
    constexpr int dropout = 1;
    constexpr int recover = 2;
    constexpr int txLoss = 3;
    constexpr int txBack = 4;
    constexpr int batteryLow = 5;
    constexpr int batteryCritical = 6;
    constexpr int rfInterference = 7;
    constexpr int rfDrop = 8;      // never raised
    constexpr int crackle = 9;

    /** The log's text for a type; "?" for anything else. */
    const char* toText (int type) noexcept;
}

/** One QC event as the log keeps it. */
struct QcEvent
{
    juce::int64 timeMs = 0;     // wall clock, ms since 1970
    int channelIndex = 0;       // 0-based grid channel
    int type = 0;               // a QcEventType
    juce::String channelName;   // the cell's label at the time, "" without a cell
};

/** The log keeps the newest this many events. */
constexpr size_t maxQcEvents = 1000;

/** Appends a copy and drops the oldest events beyond the newest 1000. */
void appendQcEvent (std::vector<QcEvent>& events, const QcEvent& event);

/** The log as text, newest first, one CR LF-terminated line per event; local
    time of day. "No events logged yet." for an empty log. */
juce::String formatEventLog (const std::vector<QcEvent>& events);

} // namespace Norvane
