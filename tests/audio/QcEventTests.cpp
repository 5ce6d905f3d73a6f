/*
 * Checks the QC event log. appendQcEvent keeps at most the newest 1000 events in time order.
 * formatEventLog renders them newest first, one CRLF-ended line each, with an unpadded-hour local
 * time, the type's text padded to a column, a one-based two-digit channel and the event's label.
 * ScopedTimeZone pins the local zone so the printed times are fixed.
 */
#include "audio/QcEvent.h"

#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    // 2026-12-13 02:07:03 UTC, which is 21:07:03 the evening before in UTC-5.
    constexpr juce::int64 eveningInNewYork = 1'765'591'623'000;

    // The second event is 9 h 1 s later, so it wraps past midnight to 6:07:04 and is printed
    // first; channel 63 shows as CH 64 and channel 4 as CH 05.
    TEST (QcEventLog, LinesAreNewestFirstInLocalTime)
    {
        const Testing::ScopedTimeZone zone ("EST5");

        std::vector<QcEvent> events;
        appendQcEvent (events, { eveningInNewYork, 4, QcEventType::clip, "VOX-LEAD" });
        appendQcEvent (events, { eveningInNewYork + 9 * 3600 * 1000 + 1000, 63, QcEventType::batteryCritical, "" });

        EXPECT_EQ (formatEventLog (events),
                   "6:07:04   BATT CRIT  CH 64   \r\n"
                   "21:07:03   CLIP      CH 05   VOX-LEAD\r\n");
    }

    // An empty list gives a fixed message with no line ending; type 12 is unknown and prints as ?,
    // and time 0 in UTC prints as 0:00:00.
    TEST (QcEventLog, EmptyLogAndUnknownTypes)
    {
        EXPECT_EQ (formatEventLog ({}), "No events logged yet.");

        const Testing::ScopedTimeZone zone ("UTC0");
        const auto text = formatEventLog ({ { 0, 0, 12, "X" } });
        EXPECT_EQ (text, "0:00:00   ?         CH 01   X\r\n");
    }

    // Types 0 to 9 map to fixed texts; values on either side, -1 and 10, give ?.
    TEST (QcEventLog, TypeTexts)
    {
        const char* expected[] = { "CLIP", "DROPOUT", "RECOVER", "TX LOSS", "TX BACK",
                                   "BATT LOW", "BATT CRIT", "RF INTERF", "RF DROP", "CRACKLE" };

        for (int type = 0; type < 10; ++type)
            EXPECT_STREQ (QcEventType::toText (type), expected[type]);

        EXPECT_STREQ (QcEventType::toText (-1), "?");
        EXPECT_STREQ (QcEventType::toText (10), "?");
    }

    // 1001 appends with times 0 to 1000 drop only the oldest, leaving times 1 to 1000 in order.
    TEST (QcEventLog, KeepsTheNewestThousand)
    {
        std::vector<QcEvent> events;

        for (int i = 0; i < 1001; ++i)
            appendQcEvent (events, { i, i % 64, QcEventType::clip, {} });

        ASSERT_EQ (events.size(), 1000u);
        EXPECT_EQ (events.front().timeMs, 1);
        EXPECT_EQ (events.back().timeMs, 1000);
    }
}
}
