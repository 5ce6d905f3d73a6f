#pragma once

#include <array>

#include "rf/RfChannelTelemetry.h"
#include "rf/RfSessionStats.h"

namespace Norvane
{

/** The decisions of the receiver poll: which telemetry is fresh, what the
    session statistics learn, and which RF events (TX LOSS, TX BACK, RF INTERF,
    BATT LOW, BATT CRIT) a pass raises. The desk walks its 64 channels through
    `visitChannel` once a second and ends each pass with `endPass`; tests step
    it with records and times. Message thread only.

    Nothing is raised until the end of the program run's first pass; after it,
    every pass compares with the one before. The state is never reset: a pass
    after the receivers were removed and added again compares with the last
    pass before they went.
*/
class RfPoll final
{
public:
    static constexpr int numChannels = 64;

    /** An event before the desk's switches decide what it does. */
    struct Raised
    {
        int type = 0;                 // a QcEventType
        int flashPaletteIndex = 0;    // the flash colour's palette index
        bool asksForBeep = false;
    };

    /** What one channel's visit decided. */
    struct ChannelOutcome
    {
        /** The cell shows the record; otherwise it clears its RF display. */
        bool fresh = false;

        /** At most one transmitter, one interference and one battery event. */
        std::array<Raised, 3> events {};
        int numEvents = 0;
    };

    /** Visits grid channel `channel` (0..63; others decide nothing) with what
        the receiver set found for it at wall-clock time `nowMs`. Fresh
        telemetry updates `stats`, with `cellLabel` as the channel's name; the
        event counters in `stats` advance with every event raised. */
    ChannelOutcome visitChannel (int channel, juce::int64 nowMs, bool found, const RfChannelTelemetry& record,
                                 const juce::String& cellLabel, RfSessionStats& stats);

    /** Ends a pass; from then on changes raise events. */
    void endPass() noexcept { primed = true; }

    bool isPrimed() const noexcept { return primed; }

private:
    std::array<bool, numChannels> prevTxPresent {};
    std::array<bool, numChannels> prevRfWarning {};
    std::array<int, numChannels> prevBatterySeverity {};
    bool primed = false;
};

} // namespace Norvane
