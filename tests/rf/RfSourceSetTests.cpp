/*
 * Checks RfSourceSet, the ordered collection of telemetry sources the grid reads from. It finds a
 * cell's record by channel range or by label, reports the next free channel, gathers a raw log
 * under a byte bound, and starts, stops and clears its sources. FakeTelemetrySource provides the
 * sources: its numbered form serves a run of channels, its log lines feed the raw log, and a
 * shared calls vector records the order of lifecycle calls. The record defaults, antennaLabel and
 * RawReceiverLog::text are checked as well.
 */
#include "rf/RawReceiverLog.h"
#include "rf/RfSourceSet.h"
#include "support/FakeTelemetrySource.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Testing::FakeTelemetrySource;

    TEST (RfChannelTelemetry, DefaultRecordHoldsTheNotReportedValues)
    {
        // -1 marks a figure not reported, rssi and audio level start at -120, and the zero stamp
        // is the never-stamped value that freshness checks reject.
        const RfChannelTelemetry r;
        EXPECT_FALSE (r.txPresent);
        EXPECT_EQ (r.frequencyMHz, 0.0);
        EXPECT_EQ (r.batteryBars, -1);
        EXPECT_EQ (r.batteryMinutes, -1);
        EXPECT_EQ (r.batteryHealth, -1);
        EXPECT_EQ (r.rssiDbm, -120.0f);
        EXPECT_EQ (r.rfBars, -1);
        EXPECT_EQ (r.rfLevelA, -1);
        EXPECT_EQ (r.rfLedsB, -1);
        EXPECT_EQ (r.quality, -1);
        EXPECT_EQ (r.antenna, 0);
        EXPECT_EQ (r.audioLevelDb, -120.0f);
        EXPECT_EQ (r.lastUpdateMs, 0);
    }

    TEST (RfChannelTelemetry, AntennaLabels)
    {
        // Codes 1 to 3 map to A, B and A+B; 0 and anything outside that range show as -.
        const std::pair<int, const char*> cases[] = { { 0, "-" }, { 1, "A" }, { 2, "B" }, { 3, "A+B" }, { 4, "-" }, { -1, "-" } };

        for (auto [code, label] : cases)
            EXPECT_EQ (antennaLabel (code), label) << code;
    }

    //==========================================================================
    // The set used by every lookup case, in this order:
    //   "range"  first channel 5, four channels (grid indexes 4..7)
    //   "late"   first channel 7, four channels: overlaps "range" on 7..8
    //   "named"  matched by name, channels "LEAD VOX" and "Bass"
    //   "after"  first channel 20, one channel: comes after the name source
    struct LookupCase
    {
        const char* what;
        // Zero-based, one below the channel number.
        int gridIndex;
        // The grid cell's label, tried against record names.
        const char* cellLabel;
        const char* expectedName;   // nullptr: not found
    };

    class RfSourceSetLookup : public testing::TestWithParam<LookupCase>
    {
    protected:
        void SetUp() override
        {
            // The order of adding is the order of lookup, so range is tried before late, and named
            // before after.
            set.addSource (FakeTelemetrySource::numbered (5, 4, "range"));
            set.addSource (FakeTelemetrySource::numbered (7, 4, "late"));

            // Numbered sources name their records with the source name and a count from 1, as the
            // expected names show; these two carry explicit names, one with surrounding blanks.
            std::vector<RfChannelTelemetry> named (2);
            named[0].name = "LEAD VOX";
            named[1].name = "  Bass ";
            set.addSource (std::make_unique<FakeTelemetrySource> (0, named, "named"));

            set.addSource (FakeTelemetrySource::numbered (20, 1, "after"));
        }

        RfSourceSet set;
    };

    TEST_P (RfSourceSetLookup, FindsTheRecordOfTheFirstSourceThatServesTheChannel)
    {
        const auto& c = GetParam();

        // On a miss the output record must stay as it was, which the untouched name shows.
        RfChannelTelemetry found;
        found.name = "untouched";

        const bool ok = set.lookup (c.gridIndex, c.cellLabel, found);

        if (c.expectedName == nullptr)
        {
            EXPECT_FALSE (ok);
            EXPECT_EQ (found.name, "untouched");
        }
        else
        {
            EXPECT_TRUE (ok);
            EXPECT_EQ (found.name, c.expectedName);
        }
    }

    // A range serves grid index first - 1 up to first + count - 2, and the first source in order
    // that serves the index, or whose record name matches the trimmed label in any case, wins. So
    // index 6 goes to range, not late, and index 19, channel 20, goes to named when the label
    // matches but to after otherwise. A blank label or a partial name matches nothing.
    INSTANTIATE_TEST_SUITE_P (Table, RfSourceSetLookup, testing::Values (
        LookupCase { "first channel of a range",         4,  "",             "range 1" },
        LookupCase { "last channel of a range",          7,  "",             "range 4" },
        LookupCase { "overlap: first added wins",        6,  "",             "range 3" },
        LookupCase { "past the first range",             8,  "",             "late 3" },
        LookupCase { "below every range, no label",      3,  "",             nullptr },
        LookupCase { "below every range, blank label",   3,  "   ",          nullptr },
        LookupCase { "name, trimmed and any case",       3,  " Lead Vox ",   "LEAD VOX" },
        LookupCase { "name stored with blanks",          40, "bass",         "  Bass " },
        LookupCase { "no partial name match",            3,  "Lead",         nullptr },
        LookupCase { "range wins over a later name",     4,  "LEAD VOX",     "range 1" },
        LookupCase { "name source before a range",       19, "lead vox",     "LEAD VOX" },
        LookupCase { "range after the name source",      19, "nobody",       "after 1" },
        LookupCase { "far beyond every range",           63, "",             nullptr },
        LookupCase { "negative grid index",              -5, "",             nullptr }),
        [] (const auto& caseInfo) { return juce::String (caseInfo.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString(); });

    // An empty set misses every grid index, starts free channels at 1 and logs one explanatory
    // line.
    TEST (RfSourceSet, EmptySetFindsNothingAndSaysSo)
    {
        RfSourceSet set;
        RfChannelTelemetry found;

        for (int g = 0; g < 64; ++g)
            EXPECT_FALSE (set.lookup (g, "DANTE 01", found));

        EXPECT_EQ (set.nextFreeChannel(), 1);
        EXPECT_EQ (set.rawLog(), juce::StringArray ("No receivers added."));
    }

    struct NextFreeCase
    {
        std::vector<std::pair<int, int>> sources;   // first channel, channel count
        int expected;
    };

    class RfSourceSetNextFree : public testing::TestWithParam<NextFreeCase> {};

    // The result is one past the end of the highest range, first plus count, over every source
    // whose first channel is above 0, and 1 when there is none: {9, 8} with {1, 8} gives 17, while
    // a {0, 8} source leaves 7 as it was.
    TEST_P (RfSourceSetNextFree, IsThePastTheEndOfTheHighestRange)
    {
        RfSourceSet set;

        for (auto [first, count] : GetParam().sources)
            set.addSource (FakeTelemetrySource::numbered (first, count, "s"));

        EXPECT_EQ (set.nextFreeChannel(), GetParam().expected);
    }

    INSTANTIATE_TEST_SUITE_P (Table, RfSourceSetNextFree, testing::Values (
        NextFreeCase { {}, 1 },
        NextFreeCase { { { 1, 4 }, { 5, 2 } }, 7 },
        NextFreeCase { { { 1, 4 }, { 5, 2 }, { 0, 8 } }, 7 },
        NextFreeCase { { { 9, 8 }, { 1, 8 } }, 17 },
        NextFreeCase { { { 0, 4 }, { -3, 4 } }, 1 }));

    TEST (RfSourceSet, RawLogHasAHeadingPerSourceThenItsLinesThenABlankLine)
    {
        // Each source adds a heading with its kind, name and connection state, its log lines, then
        // a blank line, in the order added.
        RfSourceSet set;

        auto first = FakeTelemetrySource::numbered (1, 2, "AD4D @ 10.0.0.5");
        first->logLines = { "9:05:07  [connected 10.0.0.5:2202]", "9:05:07  >> < GET 0 ALL >" };
        set.addSource (std::move (first));
        set.addSource (FakeTelemetrySource::numbered (3, 1, "second"));
        set.startAll();

        // Added after startAll, this source is never started, so it reads NOT CONNECTED and the
        // connected count is 2 of 3.
        auto* idle = FakeTelemetrySource::numbered (4, 1, "idle").release();
        set.addSource (std::unique_ptr<RfTelemetrySource> (idle));

        EXPECT_EQ (set.rawLog(), juce::StringArray ({
            "== Fake  AD4D @ 10.0.0.5   [CONNECTED] ==",
            "9:05:07  [connected 10.0.0.5:2202]",
            "9:05:07  >> < GET 0 ALL >",
            "",
            "== Fake  second   [CONNECTED] ==",
            "",
            "== Fake  idle   [NOT CONNECTED] ==",
            "" }));

        EXPECT_EQ (set.getNumSources(), 3);
        EXPECT_EQ (set.getNumConnected(), 2);
    }

    /** A source whose log lines are "<name> 000" ... (8 bytes with the line break). */
    std::unique_ptr<FakeTelemetrySource> talking (const juce::String& name, int lines)
    {
        auto source = FakeTelemetrySource::numbered (1, 1, name);
        for (int i = 0; i < lines; ++i)
            source->logLines.add (name + " " + juce::String (i).paddedLeft ('0', 3));
        return source;
    }

    juce::StringArray linesOf (const juce::StringArray& log, const juce::String& name)
    {
        // Returns, in order, what follows the first space in each line that begins with the name
        // and a space.
        juce::StringArray found;
        for (const auto& line : log)
            if (line.startsWith (name + " "))
                found.add (line.fromFirstOccurrenceOf (" ", false, false));
        return found;
    }

    juce::StringArray numbers (int from, int to)
    {
        // Zero-padded numbers from from to to, both included, as talking writes them.
        juce::StringArray result;
        for (int i = from; i <= to; ++i)
            result.add (juce::String (i).paddedLeft ('0', 3));
        return result;
    }

    TEST (RfSourceSet, ABoundedRawLogKeepsEveryHeadingAndAnEvenShareOfNewestLines)
    {
        RfSourceSet set;
        set.addSource (talking ("aaa", 50));
        set.addSource (talking ("bbb", 2));
        set.addSource (talking ("ccc", 50));

        const auto whole = set.rawLog();
        // Headings and blank lines, each with its line break, are the part of the log the bound
        // never cuts.
        size_t fixedBytes = 0;
        for (const auto& line : whole)
            if (! line.startsWith ("aaa ") && ! line.startsWith ("bbb ") && ! line.startsWith ("ccc "))
                fixedBytes += (size_t) line.length() + 1;

        // The quiet source keeps both its lines; the other two share the rest
        // evenly: 10 newest lines each, nothing of the 11th.
        const auto bounded = set.rawLog (fixedBytes + 2 * 8 + 2 * 10 * 8 + 7);
        // The bound is the fixed part, bbb's two 8-byte lines, ten 8-byte lines each for aaa and
        // ccc, and 7 bytes, one short of an 11th line, so neither busy source gets more than ten.
        EXPECT_EQ (linesOf (bounded, "bbb"), numbers (0, 1));
        EXPECT_EQ (linesOf (bounded, "aaa"), numbers (40, 49));
        EXPECT_EQ (linesOf (bounded, "ccc"), numbers (40, 49));
        // Joining drops the final line break and the 7 spare bytes go unused, so the text stays
        // under the bound.
        EXPECT_LT ((size_t) bounded.joinIntoString ("\n").getNumBytesAsUTF8(), fixedBytes + 2 * 8 + 2 * 10 * 8 + 7);

        // Headings and blank lines stay in their places, whatever the bound.
        const auto headingsOnly = set.rawLog (10);
        // With only 10 bytes no log line fits; the headings sit at 0 for aaa, 52 after its 50
        // lines and a blank, and 56 after bbb's two lines and a blank.
        EXPECT_EQ (headingsOnly, juce::StringArray (whole[0], juce::String(), whole[52], juce::String(), whole[56], juce::String()));

        // A bound one byte past the joined size keeps every line.
        EXPECT_EQ (set.rawLog (whole.joinIntoString ("\n").getNumBytesAsUTF8() + 1), whole) << "all of it fits";
    }

    TEST (RawReceiverLog, WindowTextStaysWithinItsBoundAndShowsEverySourcesNewestLine)
    {
        RfSourceSet set;
        const auto filler = juce::String::repeatedString ("z", 1000);

        for (int i = 0; i < 4; ++i)
        {
            auto source = FakeTelemetrySource::numbered (1, 1, "rack " + juce::String (i));
            for (int line = 0; line < 200; ++line)
                source->logLines.add ("rack " + juce::String (i) + " line " + juce::String (line) + " " + filler);
            set.addSource (std::move (source));
        }

        const auto text = RawReceiverLog::text (set);
        EXPECT_LE (text.getNumBytesAsUTF8(), RawReceiverLog::maxTextBytes);
        EXPECT_GT (text.getNumBytesAsUTF8(), RawReceiverLog::maxTextBytes - 4 * 1100) << "uses what it may";
        EXPECT_TRUE (text.endsWith ("\n\n(Close and reopen to refresh.)"));

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_TRUE (text.contains ("== Fake  rack " + juce::String (i) + "   [NOT CONNECTED] ==")) << i;
            EXPECT_TRUE (text.contains ("rack " + juce::String (i) + " line 199 ")) << i;
            EXPECT_FALSE (text.contains ("rack " + juce::String (i) + " line 150 ")) << i;
        }
    }

    TEST (RfSourceSet, StopAllAsksEverySourceBeforeWaitingForAny)
    {
        // stopAll must call requestStop on every source, in the order added, before calling stop
        // on any, so all stop requests go out before the first wait.
        std::vector<juce::String> calls;
        RfSourceSet set;

        for (auto name : { "a", "b", "c" })
        {
            auto source = FakeTelemetrySource::numbered (1, 1, name);
            source->calls = &calls;
            set.addSource (std::move (source));
        }

        set.stopAll();

        EXPECT_EQ (calls, (std::vector<juce::String> { "a requestStop", "b requestStop", "c requestStop",
                                                       "a stop", "b stop", "c stop" }));
    }

    TEST (RfSourceSet, ClearDestroysEverySourceInOrderAndEmptiesTheSet)
    {
        // clear calls requestStop on each source and then destroys each, both in the order added,
        // with no stop call between, and leaves an empty set with the empty-set log.
        std::vector<juce::String> calls;
        RfSourceSet set;

        for (auto name : { "a", "b" })
        {
            auto source = FakeTelemetrySource::numbered (1, 1, name);
            source->calls = &calls;
            set.addSource (std::move (source));
        }

        set.clear();

        EXPECT_EQ (calls, (std::vector<juce::String> { "a requestStop", "b requestStop", "a destroyed", "b destroyed" }));
        EXPECT_EQ (set.getNumSources(), 0);
        EXPECT_EQ (set.rawLog(), juce::StringArray ("No receivers added."));
    }

    TEST (RfSourceSet, AddingStartsNothingUntilStartAll)
    {
        // Adding a source does not start it: the connected count stays 0 until startAll.
        RfSourceSet set;
        set.addSource (FakeTelemetrySource::numbered (1, 1, "a"));
        EXPECT_EQ (set.getNumConnected(), 0);

        set.startAll();
        EXPECT_EQ (set.getNumConnected(), 1);
    }
}
}
