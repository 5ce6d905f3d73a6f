/*
 * Checks how one channel's telemetry becomes a row of the RF overview, and how those rows are
 * ordered and shown. makeRfRow builds a row only from fresh telemetry, and compareRunwayRows gives
 * the runway sort order. RfOverviewRules turns rows into summary, runtime, antenna and badge texts
 * with palette roles, and also gives row heights and a blink phase.
 */
#include "rf/RfOverviewRules.h"
#include "rf/RfRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace Norvane
{
namespace
{
    constexpr juce::int64 now = 1'765'600'000'000;

    // The row numbers channels from 1, so index 11 shows as 12. It takes its name from the cell
    // label, not the record, turns antenna code 3 into A+B and grades two battery bars as severity
    // 1; prep passes through unchanged.
    TEST (RfRow, TakesTheCellsLabelAndTheRecordsValues)
    {
        RfChannelTelemetry t;
        t.name = "RECEIVER NAME";
        t.txPresent = true;
        t.txModel = "ADX2";
        t.batteryBars = 2;
        t.batteryMinutes = 35;
        t.rfBars = 4;
        t.quality = 3;
        t.antenna = 3;
        t.muted = true;
        t.interference = false;
        t.lastUpdateMs = now;

        const auto row = makeRfRow (11, now, true, t, "LEAD VOX", 2);
        ASSERT_TRUE (row.has_value());
        EXPECT_EQ (row->channel, 12);
        EXPECT_EQ (row->name, "LEAD VOX");
        EXPECT_EQ (row->tx, "ADX2");
        EXPECT_TRUE (row->present);
        EXPECT_EQ (row->batteryBars, 2);
        EXPECT_EQ (row->batteryMinutes, 35);
        EXPECT_EQ (row->rfBars, 4);
        EXPECT_EQ (row->quality, 3);
        EXPECT_EQ (row->antenna, "A+B");
        EXPECT_TRUE (row->muted);
        EXPECT_FALSE (row->interference);
        EXPECT_EQ (row->prep, 2);
        EXPECT_EQ (row->severity, 1);
    }

    // Only freshness decides, with the same limits as isFresh: 5000 ms old passes, 5001 fails, a
    // zero stamp or an unfound record fails, and a stamp ahead of now passes.
    TEST (RfRow, OnlyFreshTelemetryMakesARow)
    {
        RfChannelTelemetry t;   // no transmitter: still a row while fresh

        const std::tuple<bool, juce::int64, bool> cases[] = {
            { true, now, true }, { true, now - 5000, true }, { true, now - 5001, false },
            { true, 0, false }, { false, now, false }, { true, now + 1000, true },
        };

        for (auto [found, stamp, expected] : cases)
        {
            t.lastUpdateMs = stamp;
            EXPECT_EQ (makeRfRow (0, now, found, t, "X", 0).has_value(), expected) << found << " " << (now - stamp);
        }
    }

    //==========================================================================
    RfRow rowOf (int channel, int severity, int minutes, int bars)
    {
        // Sets only the channel and the sort keys; every other field keeps the RfRow default.
        RfRow row;
        row.channel = channel;
        row.severity = severity;
        row.batteryMinutes = minutes;
        row.batteryBars = bars;
        return row;
    }

    // Higher severity comes first. Within one severity, known runtimes come before unknown ones
    // and shorter before longer, then fewer bars, with unknown bars last. Every row differs in
    // some key, so only one order is right, and each of twenty shuffles must sort back to it.
    TEST (RfRow, RunwayOrder)
    {
        // Listed in runway order; channel numbers only tell them apart.
        const std::vector<RfRow> expected {
            rowOf (1, 2, 5, 3),     // critical first
            rowOf (2, 2, -1, 1),    //   unknown runtime after the known one
            rowOf (3, 2, -1, -1),   //   and unknown bars last
            rowOf (4, 1, 5, 4),     // then warnings, shortest runtime first
            rowOf (5, 1, 30, 1),
            rowOf (6, 1, 30, 4),    //   equal runtimes: fewest bars first
            rowOf (7, 1, 30, -1),
            rowOf (8, 1, -1, 2),
            rowOf (9, 0, 100, 5),
            rowOf (10, 0, -1, 1),
            rowOf (11, 0, -1, 4),
            rowOf (12, 0, -1, -7),
        };

        auto rows = expected;
        // A fixed seed gives the same shuffles on every run.
        std::mt19937 random (11);

        for (int round = 0; round < 20; ++round)
        {
            std::shuffle (rows.begin(), rows.end(), random);
            // std::sort needs a strict weak ordering, which is why rows equal in every key must
            // compare false both ways.
            std::sort (rows.begin(), rows.end(), compareRunwayRows);

            std::vector<int> channels;
            for (const auto& row : rows)
                channels.push_back (row.channel);

            EXPECT_EQ (channels, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }));
        }

        // Equal in every key: neither goes first.
        EXPECT_FALSE (compareRunwayRows (rowOf (1, 1, 10, 2), rowOf (2, 1, 10, 2)));
        // Negative runtimes and bar counts all count as unknown here, so -1 and -5 minutes tie, as
        // do -1 and -9 bars.
        EXPECT_FALSE (compareRunwayRows (rowOf (1, 0, -1, -1), rowOf (2, 0, -5, -9)));
    }

    //==========================================================================
    TEST (RfOverviewRules, Summary)
    {
        // The text counts present rows as TX, then severity 1 rows as warn and severity 2 rows as
        // CRIT, leaving out a zero warn or CRIT count, with three spaces between parts. The role
        // is red with any critical row, else amber with any warning, else green; a critical row
        // that is not present still counts as CRIT.
        struct Case { std::vector<RfRow> rows; const char* text; int role; };

        auto present = [] (RfRow row) { row.present = true; return row; };

        const Case cases[] = {
            { {}, "0 TX", PaletteRole::green },
            { { present (rowOf (1, 0, -1, 5)), rowOf (2, 0, -1, -1) }, "1 TX", PaletteRole::green },
            { { present (rowOf (1, 1, 15, 3)), present (rowOf (2, 1, 18, 3)) }, "2 TX   2 warn", PaletteRole::amber },
            { { rowOf (1, 2, 5, 0) }, "0 TX   1 CRIT", PaletteRole::red },
            { { present (rowOf (1, 2, 5, 0)), present (rowOf (2, 1, 15, 3)), present (rowOf (3, 0, 90, 5)) },
              "3 TX   1 warn   1 CRIT", PaletteRole::red },
        };

        for (const auto& c : cases)
        {
            const auto summary = RfOverviewRules::summary (c.rows);
            EXPECT_EQ (summary.text, c.text);
            EXPECT_EQ (summary.role, c.role) << c.text;
        }
    }

    // Runtimes of 20 minutes or less are red, 21 to 45 amber and longer ones secondary; an unknown
    // runtime falls back to the bar count, and with both unknown the text is --.
    TEST (RfOverviewRules, RuntimeAndAntennaTexts)
    {
        struct Case { int minutes, bars; const char* text; int role; };

        const Case runtimes[] = {
            { 0, 5, "0 min", PaletteRole::red },          { 20, 5, "20 min", PaletteRole::red },
            { 21, 5, "21 min", PaletteRole::amber },      { 45, 5, "45 min", PaletteRole::amber },
            { 46, 5, "46 min", PaletteRole::secondaryText },
            { -1, 3, "3 bars", PaletteRole::secondaryText }, { -1, -1, "--", PaletteRole::secondaryText },
        };

        for (const auto& c : runtimes)
        {
            const auto text = RfOverviewRules::runtimeText (rowOf (1, 0, c.minutes, c.bars));
            EXPECT_EQ (text.text, c.text);
            EXPECT_EQ (text.role, c.role) << c.text;
        }

        // Mute wins over interference, and both win over absence; a present row shows its antenna
        // label, or - when that is empty.
        struct AntCase { bool muted, interference, present; const char* antenna; const char* text; int role; };

        const AntCase antennas[] = {
            { true, true, true, "A", "MUTE", PaletteRole::red },
            { false, true, true, "A", "RFI", PaletteRole::red },
            { false, false, false, "A", "--", PaletteRole::dimText },
            { false, false, true, "A+B", "A+B", PaletteRole::accent },
            { false, false, true, "", "-", PaletteRole::accent },
        };

        for (const auto& c : antennas)
        {
            auto row = rowOf (1, 0, -1, -1);
            row.muted = c.muted;
            row.interference = c.interference;
            row.present = c.present;
            row.antenna = c.antenna;

            const auto text = RfOverviewRules::antennaText (row);
            EXPECT_EQ (text.text, c.text);
            EXPECT_EQ (text.role, c.role) << c.text;
        }
    }

    TEST (RfOverviewRules, PrepBadgesAndRowHeights)
    {
        // Prep 0 gives no badge, and every value from 3 up reads CHECKED.
        EXPECT_TRUE (RfOverviewRules::prepBadge (0).text.isEmpty());
        EXPECT_EQ (RfOverviewRules::prepBadge (1), (RfOverviewRules::RoleText { "DEPLOYED", PaletteRole::accent }));
        EXPECT_EQ (RfOverviewRules::prepBadge (2), (RfOverviewRules::RoleText { "MIC'D", PaletteRole::amber }));
        EXPECT_EQ (RfOverviewRules::prepBadge (3), (RfOverviewRules::RoleText { "CHECKED", PaletteRole::green }));
        EXPECT_EQ (RfOverviewRules::prepBadge (7), (RfOverviewRules::RoleText { "CHECKED", PaletteRole::green }));

        // With the first flag false the height is 28 whatever the count; with it true the height
        // shrinks as the count grows: 64 for none, 45 for 20, 34 for 64.
        EXPECT_EQ (RfOverviewRules::rowHeight (false, 900.0f, 2), 28.0f);
        EXPECT_EQ (RfOverviewRules::rowHeight (true, 900.0f, 0), 64.0f);
        EXPECT_EQ (RfOverviewRules::rowHeight (true, 900.0f, 20), 45.0f);
        EXPECT_EQ (RfOverviewRules::rowHeight (true, 900.0f, 64), 34.0f);

        // blinkOn is on at 0 and 349, off at 350 and on again at 700.
        EXPECT_TRUE (RfOverviewRules::blinkOn (0));
        EXPECT_TRUE (RfOverviewRules::blinkOn (349));
        EXPECT_FALSE (RfOverviewRules::blinkOn (350));
        EXPECT_TRUE (RfOverviewRules::blinkOn (700));
    }
}
}
