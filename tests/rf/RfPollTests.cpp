/*
 * Checks the RF alarm rules from end to end. RfSeverity grades one channel's battery and row from
 * its telemetry record and judges freshness. RfPoll::visitChannel compares each channel with what
 * it remembered from earlier passes, returns the QcEvents raised and updates that channel's
 * RfSessionStats. Most cases are gtest value tables, named through PrintTo overloads so a failure
 * reports its case by name; the passes move a millisecond clock one second at a time and call
 * endPass after each pass's visits. One suite feeds raw receiver messages through AxientTelemetry
 * or SscTelemetry, then checks the poll, makeRfRow, RfCellRules and the stats together.
 */
#include "audio/QcEvent.h"
#include "grid/RfCellRules.h"
#include "look/ThemePalette.h"
#include "rf/AxientTelemetry.h"
#include "rf/RfPoll.h"
#include "rf/RfRow.h"
#include "rf/RfSeverity.h"
#include "rf/SscTelemetry.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace Norvane
{
namespace
{
    //==========================================================================
    struct SeverityCase
    {
        // One row of the table below: the inputs copied into a record, then the expected battery
        // and row severities, which the table grades 0 for fine, 1 for low and 2 for critical.
        const char* what;
        int bars, minutes;
        bool interference, txPresent;
        int rfBars;
        int battery, row;
    };

    // Lets gtest print a failing case by its name instead of dumping the struct's bytes.
    void PrintTo (const SeverityCase& c, std::ostream* os) { *os << c.what; }

    class RfSeverityRules : public testing::TestWithParam<SeverityCase> {};

    // Only these five inputs are set, so each case differs from a default record in nothing else.
    TEST_P (RfSeverityRules, BatteryAndRowSeverity)
    {
        const auto& c = GetParam();
        RfChannelTelemetry t;
        t.batteryBars = c.bars;
        t.batteryMinutes = c.minutes;
        t.interference = c.interference;
        t.txPresent = c.txPresent;
        t.rfBars = c.rfBars;

        EXPECT_EQ (RfSeverity::batterySeverity (t), c.battery);
        EXPECT_EQ (RfSeverity::rowSeverity (t), c.row);
    }

    // From the rows, two bars or fewer is low and one or fewer critical, while 20 minutes or less
    // is low and 10 or less critical; either figure can set the grade, and -1, down to INT_MIN, is
    // unknown and grades nothing. The row starts from the battery grade and turns critical on
    // interference or on a present transmitter at rfBars 0, so LowBatteryWithInterf gives battery
    // 1 but row 2; rfBars -1, or no transmitter, leaves the row alone.
    INSTANTIATE_TEST_SUITE_P (Table, RfSeverityRules, testing::Values (
        //             what                     bars minutes interf tx     rfBars battery row
        SeverityCase { "UnknownIsNeverLow",       -1,  -1,    false, true,   3,    0,      0 },
        SeverityCase { "MostNegativeIsNotLow",    std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), false, true, 3, 0, 0 },
        SeverityCase { "ZeroBarsCritical",         0,  -1,    false, true,   3,    2,      2 },
        SeverityCase { "OneBarCritical",           1,  -1,    false, true,   3,    2,      2 },
        SeverityCase { "TwoBarsLow",               2,  -1,    false, true,   3,    1,      1 },
        SeverityCase { "ThreeBarsFine",            3,  -1,    false, true,   3,    0,      0 },
        SeverityCase { "FifteenMinutesLow",        3,  15,    false, true,   3,    1,      1 },
        SeverityCase { "TwentyMinutesLow",         5,  20,    false, true,   3,    1,      1 },
        SeverityCase { "TwentyOneMinutesFine",     5,  21,    false, true,   3,    0,      0 },
        SeverityCase { "TenMinutesCritical",       5,  10,    false, true,   3,    2,      2 },
        SeverityCase { "ZeroMinutesCritical",      5,   0,    false, true,   3,    2,      2 },
        SeverityCase { "InterferenceRowOnly",      5,  -1,    true,  true,   3,    0,      2 },
        SeverityCase { "NoSignalRowOnly",          5,  -1,    false, true,   0,    0,      2 },
        SeverityCase { "NoSignalWithoutTxFine",    5,  -1,    false, false,  0,    0,      0 },
        SeverityCase { "UnknownSignalIsNotNone",   5,  -1,    false, true,  -1,    0,      0 },
        SeverityCase { "StrongestSignalFine",      5,  -1,    false, true,   5,    0,      0 },
        SeverityCase { "FullGaugeUnknownRuntime",  4,  -1,    false, true,   5,    0,      0 },
        SeverityCase { "LongRuntimeFine",          4, 300,    false, true,   5,    0,      0 },
        SeverityCase { "LowBatteryWithInterf",     2,  -1,    true,  true,   3,    1,      2 }));

    // A reading is fresh only when it was found, stamped and at most 5000 ms old: now - 5000
    // passes, now - 5001 fails, a zero stamp never passes, and a stamp ahead of now still does.
    TEST (RfFreshness, FiveSecondsAtMostAndNeverUnstamped)
    {
        // A fixed clock keeps the stamps, and so the verdicts, the same on every run.
        constexpr juce::int64 now = 1'765'600'000'000;

        struct Case { bool found; juce::int64 stamp; bool fresh; };
        const Case cases[] = {
            { true, now, true },
            { true, now - 5000, true },
            { true, now - 5001, false },
            { true, now + 60'000, true },     // a receiver clock ahead of ours
            { true, 0, false },               // never stamped
            { false, now, false },            // the set found nothing
        };

        // The message gives the found flag and the age in milliseconds of a failing case.
        for (const auto& c : cases)
            EXPECT_EQ (RfSeverity::isFresh (c.found, c.stamp, now), c.fresh) << c.found << " " << (now - c.stamp);
    }

    //==========================================================================
    // One channel through a run of passes, a second apart.
    struct Seen
    {
        // The defaults describe a present, freshly stamped transmitter, clear of interference,
        // with five bars and 300 minutes, so no alarm holds and each case changes only what it
        // tests.
        bool found = true;
        std::optional<juce::int64> ageMs = 0;    // nothing: never stamped
        bool tx = true;
        bool interference = false;
        int bars = 5;
        int minutes = 300;
    };

    // The three kinds of absence tested: nothing found, a fresh record with no transmitter, and a
    // record one millisecond past the five-second limit.
    const Seen notFound { false };
    const Seen noTx { true, 0, false };
    const Seen stale { true, 5001 };

    // Returns a copy of s with the callable applied, for changes the other helpers do not cover;
    // the auto parameter makes it a function template.
    Seen with (Seen s, auto change) { change (s); return s; }
    // These helpers take a starting Seen, so they nest, as in interfered (bars (1)).
    Seen bars (int b, Seen s = {}) { s.bars = b; return s; }
    Seen interfered (Seen s = {}) { s.interference = true; return s; }

    using Types = std::vector<int>;

    // Each pass pairs what the channel looks like with the event types it must raise, in that
    // order.
    struct EdgeCase
    {
        const char* what;
        std::vector<std::pair<Seen, Types>> passes;
    };

    void PrintTo (const EdgeCase& c, std::ostream* os) { *os << c.what; }

    constexpr int loss = QcEventType::txLoss, back = QcEventType::txBack, interf = QcEventType::rfInterference,
                  low = QcEventType::batteryLow, crit = QcEventType::batteryCritical;

    // Drives one RfPoll on channel 3 under the label VOX, keeping its stats and clock across all
    // passes of a case.
    class RfPollEdges : public testing::TestWithParam<EdgeCase>
    {
    protected:
        // Runs one whole pass: the clock moves a second, the record is built from s, and endPass
        // follows the single visit, so the next call is compared with this one.
        RfPoll::ChannelOutcome visit (const Seen& s)
        {
            now += 1000;
            RfChannelTelemetry record;
            record.txPresent = s.tx;
            record.interference = s.interference;
            record.batteryBars = s.bars;
            record.batteryMinutes = s.minutes;
            // An empty ageMs leaves the stamp at zero, the never-stamped value; a negative age
            // puts the stamp ahead of now.
            record.lastUpdateMs = s.ageMs.has_value() ? now - *s.ageMs : 0;

            const auto outcome = poll.visitChannel (3, now, s.found, record, "VOX", stats);
            poll.endPass();
            return outcome;
        }

        RfPoll poll;
        RfSessionStats stats;
        juce::int64 now = 1'765'600'000'000;
    };

    // Besides which events come, each one's flash colour and beep must match its kind; look.at
    // throws for a kind missing from the map, which fails the test.
    TEST_P (RfPollEdges, RaisesExactlyTheseEvents)
    {
        // Flash colour and beep of each event kind.
        const std::map<int, std::pair<int, bool>> look {
            { loss, { PaletteRole::red, true } },   { back, { PaletteRole::green, false } },
            { interf, { PaletteRole::red, true } }, { low, { PaletteRole::amber, false } },
            { crit, { PaletteRole::red, true } },
        };

        int pass = 0;

        for (const auto& [seen, expected] : GetParam().passes)
        {
            const auto outcome = visit (seen);
            Types raised;

            // numEvents says how many entries of events belong to this pass.
            for (int i = 0; i < outcome.numEvents; ++i)
            {
                const auto& event = outcome.events[(size_t) i];
                raised.push_back (event.type);
                EXPECT_EQ (event.flashPaletteIndex, look.at (event.type).first) << QcEventType::toText (event.type);
                EXPECT_EQ (event.asksForBeep, look.at (event.type).second) << QcEventType::toText (event.type);
            }

            // The pass number locates a failing step within the case.
            EXPECT_EQ (raised, expected) << "pass " << pass;
            ++pass;
        }
    }

    // From the rows, the first pass only sets a baseline: nothing is raised before its endPass,
    // and a transmitter already present then brings no txBack. Stale, never-stamped, unfound and
    // transmitter-less records count as absent and raise txLoss once per drop, while 5000 ms old
    // or ahead of now counts as present. Interference raises on each rising edge, battery on each
    // rise in grade, critical falling to low raising nothing. After a loss, a returning
    // interference or low battery raises again, after txBack; within a pass the order is back,
    // interference, battery.
    INSTANTIATE_TEST_SUITE_P (Table, RfPollEdges, testing::Values (
        EdgeCase { "NothingBeforeTheFirstPassEnds", { { interfered (bars (1)), {} }, { interfered (bars (1)), {} } } },
        EdgeCase { "PresentAtTheFirstPassIsNoNews", { { {}, {} }, { {}, {} } } },
        EdgeCase { "FirstPresenceAfterTheFirstPassIsTxBack", { { noTx, {} }, { {}, { back } }, { {}, {} } } },
        EdgeCase { "LossOnceThenBack", { { {}, {} }, { notFound, { loss } }, { notFound, {} }, { {}, { back } } } },
        EdgeCase { "StaleCountsAsAbsent", { { {}, {} }, { stale, { loss } }, { {}, { back } } } },
        EdgeCase { "NeverStampedCountsAsAbsent", { { {}, {} }, { with (Seen {}, [] (Seen& s) { s.ageMs.reset(); }), { loss } } } },
        EdgeCase { "TransmitterGoneFromAFreshRecord", { { {}, {} }, { noTx, { loss } } } },
        EdgeCase { "FiveSecondsOldIsStillPresent", { { {}, {} }, { with (Seen {}, [] (Seen& s) { s.ageMs = 5000; }), {} } } },
        EdgeCase { "StampAheadOfUsIsPresent", { { {}, {} }, { with (Seen {}, [] (Seen& s) { s.ageMs = -60'000; }), {} } } },
        EdgeCase { "NeverSeenRaisesNoLossButInterferenceAndBattery",
                   { { noTx, {} }, { interfered (bars (1, noTx)), { interf, crit } }, { notFound, {} } } },
        EdgeCase { "InterferenceOnItsRisingEdge",
                   { { {}, {} }, { interfered(), { interf } }, { interfered(), {} }, { {}, {} }, { interfered(), { interf } } } },
        EdgeCase { "InterferenceGoneStaleAndBackRaisesAgain",
                   { { interfered(), {} }, { stale, { loss } }, { interfered(), { back, interf } } } },
        EdgeCase { "BatteryStraightToCritical", { { {}, {} }, { bars (1), { crit } } } },
        EdgeCase { "BatteryDownUpAndDownAgain",
                   { { {}, {} }, { bars (2), { low } }, { bars (1), { crit } }, { bars (2), {} }, { bars (1), { crit } } } },
        EdgeCase { "BatteryByRuntime",
                   { { {}, {} }, { with (bars (3), [] (Seen& s) { s.minutes = 15; }), { low } },
                     { with (bars (5), [] (Seen& s) { s.minutes = 0; }), { crit } } } },
        EdgeCase { "BatteryStaleAndBackStillLowRaisesAgain",
                   { { {}, {} }, { bars (2), { low } }, { stale, { loss } }, { bars (2), { back, low } } } },
        EdgeCase { "UnknownBatteryNeverRaises",
                   { { {}, {} }, { bars (-1, with (Seen {}, [] (Seen& s) { s.minutes = -1; })), {} } } },
        EdgeCase { "AllThreeInOrder", { { noTx, {} }, { interfered (bars (0)), { back, interf, crit } } } }));

    //==========================================================================
    // What receivers send, through their parsers, the poll, the overview row
    // and the cell's warning strip: a reading no receiver can give raises
    // nothing anywhere, while a real one still does.
    struct ReceivedCase
    {
        const char* what;
        bool axient;                               // else EW-DX
        std::vector<const char*> first, second;    // messages before each of two passes
        Types events;                              // raised by the second pass
        int rowSeverity;
        // Role of the cell's warning strip, or none when no strip shows.
        std::optional<int> strip;
        int minBatteryMinutes;                     // what the show report learns
    };

    void PrintTo (const ReceivedCase& c, std::ostream* os) { *os << c.what; }

    class ReceivedReadings : public testing::TestWithParam<ReceivedCase> {};

    // Both parsers are made for one channel, but only the one the case names receives messages.
    TEST_P (ReceivedReadings, RaiseOnlyRealAlarms)
    {
        const auto& c = GetParam();
        AxientTelemetry axient (1);
        SscTelemetry ewdx (1);
        RfPoll poll;
        RfSessionStats stats;
        juce::int64 now = 1'765'600'000'000;

        // Each call is one pass: the clock moves a second, the batch is handled at that time, then
        // the channel is visited and the pass ended.
        const auto pass = [&] (const std::vector<const char*>& messages)
        {
            now += 1000;

            for (auto* message : messages)
            {
                // AxientTelemetry takes each message as text, SscTelemetry as a parsed JSON value.
                if (c.axient)
                    axient.handleMessage (message, now);
                else
                    ewdx.handleReply (juce::JSON::parse (message), now);
            }

            const auto record = c.axient ? axient.getChannel (0) : ewdx.getChannel (0);
            const auto outcome = poll.visitChannel (0, now, true, record, "VOX", stats);
            poll.endPass();
            return std::pair (record, outcome);
        };

        // The first pass's events are dropped: it only brings the transmitter on air and sets the
        // poll's baseline, since a first pass raises nothing.
        pass (c.first);
        const auto [record, outcome] = pass (c.second);

        Types raised;
        for (int i = 0; i < outcome.numEvents; ++i)
            raised.push_back (outcome.events[(size_t) i].type);

        EXPECT_EQ (raised, c.events);
        // Stops here if the record is stale, since makeRfRow then gives no row and the next line
        // would dereference it.
        ASSERT_TRUE (outcome.fresh);
        EXPECT_EQ (makeRfRow (0, now, true, record, "VOX", 0)->severity, c.rowSeverity);
        EXPECT_EQ (RfCellRules::warningStripRole (record), c.strip);
        EXPECT_EQ (stats.minBatteryMinutes, c.minBatteryMinutes);
    }

    // The text baseline; its TX_BATT_MINS 300 is the 300 minutes these cases expect in the stats.
    const std::vector<const char*> axientOnAir { "REP 1 TX_DEVICE_ID TX1", "REP 1 TX_BATT_BARS 5", "REP 1 TX_BATT_MINS 300",
                                                 "SAMPLE 1 ALL 5 0 0 100 AB 31 054 31 054" };
    // The JSON baseline gives signal and a battery gauge but no lifetime, so the stats learn a
    // runtime only when a case's second message supplies one.
    const std::vector<const char*> ewdxOnAir { R"({"rx1":{"rssi":-60,"rsqi":90},"mates":{"tx1":{"battery":{"gauge":80}}}})" };
    constexpr int noMinutes = RfSessionStats::noBatteryMinutes;

    // Readings no receiver can give raise nothing and teach the stats nothing: a lifetime of -1,
    // of INT_MAX or not finite, an rssi of 999, or a level past the scale's top. A top-of-scale
    // level, a zero lifetime and an rssi of -118 still act. A zero lifetime raises batteryCritical
    // with an amber strip, the lost signal raises txLoss, and the no-signal sample makes the row
    // critical with a red strip but raises no event.
    INSTANTIATE_TEST_SUITE_P (Table, ReceivedReadings, testing::Values (
        ReceivedCase { "AxientLevelsBeyondTheScale", true, axientOnAir, { "SAMPLE 1 ALL 5 0 0 100 AB 31 151 31 151" },
                       {}, 0, std::nullopt, 300 },
        ReceivedCase { "AxientTopOfTheScale", true, axientOnAir, { "SAMPLE 1 ALL 5 0 0 100 AB 31 150 31 150" },
                       {}, 0, std::nullopt, 300 },
        ReceivedCase { "AxientNoSignalIsStillCritical", true, axientOnAir, { "SAMPLE 1 ALL 5 0 0 100 AB 0 005 0 005" },
                       {}, 2, PaletteRole::red, 300 },
        ReceivedCase { "EwDxLifetimeMinusOne", false, ewdxOnAir, { R"({"mates":{"tx1":{"battery":{"gauge":80,"lifetime":-1}}}})" },
                       {}, 0, std::nullopt, noMinutes },
        ReceivedCase { "EwDxLifetimeBeyondTheCount", false, ewdxOnAir,
                       { R"({"mates":{"tx1":{"battery":{"gauge":80,"lifetime":2147483647}}}})" }, {}, 0, std::nullopt, noMinutes },
        ReceivedCase { "EwDxLifetimeNotFinite", false, ewdxOnAir, { R"({"mates":{"tx1":{"battery":{"gauge":80,"lifetime":1e999}}}})" },
                       {}, 0, std::nullopt, noMinutes },
        ReceivedCase { "EwDxLifetime300", false, ewdxOnAir, { R"({"mates":{"tx1":{"battery":{"gauge":80,"lifetime":300}}}})" },
                       {}, 0, std::nullopt, 300 },
        ReceivedCase { "EwDxLifetimeZeroIsStillCritical", false, ewdxOnAir,
                       { R"({"mates":{"tx1":{"battery":{"gauge":80,"lifetime":0}}}})" }, { crit }, 2, PaletteRole::amber, 0 },
        ReceivedCase { "EwDxRssiImpossible", false, ewdxOnAir, { R"({"rx1":{"rssi":999}})" }, {}, 0, std::nullopt, noMinutes },
        ReceivedCase { "EwDxSignalGoneIsStillALoss", false, ewdxOnAir, { R"({"rx1":{"rssi":-118}})" },
                       { loss }, 0, std::nullopt, noMinutes }));

    //==========================================================================
    TEST (RfPoll, StatisticsOnlyGrowAndIgnoreStaleTelemetry)
    {
        // One channel's stats across passes that mix fresh, stale and unfound records, each under
        // a different label.
        RfPoll poll;
        RfSessionStats stats;
        juce::int64 now = 1'765'600'000'000;

        // The record is stamped ageMs before now before fill runs, so fill only needs to set the
        // fields a pass is about.
        const auto pass = [&] (bool found, juce::int64 ageMs, auto fill, const juce::String& label)
        {
            now += 1000;
            RfChannelTelemetry record;
            record.lastUpdateMs = now - ageMs;
            fill (record);
            poll.visitChannel (0, now, found, record, label, stats);
            poll.endPass();
        };

        // Fresh without a transmitter and without battery figures: named, not seen.
        pass (true, 0, [] (RfChannelTelemetry&) {}, "RX 8");
        // Without a transmitter nothing counts as seen and no battery figures are taken, yet the
        // label of a fresh pass still becomes the channel name.
        EXPECT_FALSE (stats.seen);
        EXPECT_EQ (stats.channelName, "RX 8");
        EXPECT_EQ (stats.minBatteryBars, RfSessionStats::noBatteryBars);
        EXPECT_EQ (stats.minBatteryMinutes, RfSessionStats::noBatteryMinutes);

        // The minimums keep 3 bars and 90 minutes over the later 4 and 120, and the model stays
        // from this pass because the next one sets none.
        pass (true, 0, [] (RfChannelTelemetry& r) { r.txPresent = true; r.txModel = "AD2"; r.batteryBars = 3; r.batteryMinutes = 90; }, "LEAD");
        pass (true, 0, [] (RfChannelTelemetry& r) { r.txPresent = true; r.batteryBars = 4; r.batteryMinutes = 120; }, "LEAD VOX");

        // Stale and missing telemetry teach nothing, however low.
        pass (true, 5001, [] (RfChannelTelemetry& r) { r.txModel = "OLD"; r.batteryBars = 0; r.batteryMinutes = 1; }, "STALE");
        pass (false, 0, [] (RfChannelTelemetry& r) { r.batteryBars = 0; }, "GONE");

        // The transmitter leaves: still seen, its figures kept.
        pass (true, 0, [] (RfChannelTelemetry& r) { r.interference = true; }, "LEAD VOX 2");

        // The single loss comes from the stale pass that follows a present one; the unfound pass
        // and the transmitter-less last pass add none, and the interference counted is the last
        // pass's. The name is the last fresh pass's label, not STALE or GONE.
        EXPECT_TRUE (stats.seen);
        EXPECT_EQ (stats.channelName, "LEAD VOX 2");
        EXPECT_EQ (stats.txModel, "AD2");
        EXPECT_EQ (stats.minBatteryBars, 3);
        EXPECT_EQ (stats.minBatteryMinutes, 90);
        EXPECT_EQ (stats.txLossCount, 1);
        EXPECT_EQ (stats.interferenceCount, 1);
    }

    // Half the channels start present and half unfound, then swap, so each must raise its own
    // event from its own history.
    TEST (RfPoll, ChannelsKeepTheirOwnHistory)
    {
        RfPoll poll;
        std::array<RfSessionStats, RfPoll::numChannels> stats;
        const juce::int64 now = 1'765'600'000'000;

        RfChannelTelemetry present;
        present.txPresent = true;
        present.lastUpdateMs = now;

        for (int ch = 0; ch < RfPoll::numChannels; ++ch)
            poll.visitChannel (ch, now, ch % 2 == 0, present, {}, stats[(size_t) ch]);
        poll.endPass();

        int losses = 0, backs = 0;

        for (int ch = 0; ch < RfPoll::numChannels; ++ch)
        {
            // The second pass flips that; only the returned events matter, so no endPass follows.
            const auto outcome = poll.visitChannel (ch, now + 1000, ch % 2 == 1, present, {}, stats[(size_t) ch]);
            ASSERT_EQ (outcome.numEvents, 1) << ch;
            (outcome.events[0].type == loss ? losses : backs) += 1;
            EXPECT_EQ (outcome.events[0].type, ch % 2 == 0 ? loss : back) << ch;
        }

        // With one event per channel, 32 losses and 32 txBacks mean 64 channels, half of each
        // kind.
        EXPECT_EQ (losses, 32);
        EXPECT_EQ (backs, 32);

        // Indexes outside 0 to 63 give an outcome that is not fresh.
        EXPECT_FALSE (poll.visitChannel (64, now, true, present, {}, stats[0]).fresh);
        EXPECT_FALSE (poll.visitChannel (-1, now, true, present, {}, stats[0]).fresh);
    }
}
}
