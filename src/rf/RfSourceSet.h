#pragma once

#include <limits>
#include <memory>

#include "rf/RfTelemetrySource.h"

namespace Norvane
{

/** The receivers the desk reads, in the order they were added, and the
    mapping of grid channels onto their telemetry.

    Every operation takes the set's lock for its whole length and calls into
    the sources while holding it; the sources take their own locks after it.
    No source ever calls back into the set, so the order set-then-source is
    the only one and cannot deadlock. Message thread only.
*/
class RfSourceSet final
{
public:
    RfSourceSet() = default;
    ~RfSourceSet();

    /** Takes ownership; the source is not started. */
    void addSource (std::unique_ptr<RfTelemetrySource> source);

    /** Starts every source; sources already running are left as they are. */
    void startAll();

    /** Stops every source: asks them all first, then waits for each, so the
        whole call takes about as long as the slowest source alone. */
    void stopAll();

    /** Destroys every source and empties the set. */
    void clear();

    /** The first grid channel after every range-mapped source (1 when none). */
    int nextFreeChannel() const;

    /** The raw receiver log: per source a heading, its log lines and an empty
        line; "No receivers added." when the set is empty.

        Joined with line breaks it takes at most maxBytes of UTF-8 (unless the
        headings alone take more): every heading stays, and each source keeps
        its newest lines that fit in an even share of the rest. */
    juce::StringArray rawLog (size_t maxBytes = std::numeric_limits<size_t>::max()) const;

    /** Finds the telemetry of grid channel `gridIndex` (0-based): by range for
        sources with a first channel, else by the cell's label against the
        receiver channel names. Sources are tried in the order they were added.
        On a miss `result` is left untouched. */
    bool lookup (int gridIndex, const juce::String& cellLabel, RfChannelTelemetry& result) const;

    int getNumSources() const;
    int getNumConnected() const;

private:
    juce::CriticalSection lock;
    juce::OwnedArray<RfTelemetrySource> sources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RfSourceSet)
};

} // namespace Norvane
