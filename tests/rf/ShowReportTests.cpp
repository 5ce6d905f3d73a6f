/*
 * Tests ShowReport::build, which turns the per-channel session stats, the prep states and the QC
 * events into one HTML document, and ShowReport::write, which saves such a document. ReportState
 * keeps 64 channel slots and an event list and always builds with the same generation time and
 * footer name, so whole-document comparisons are stable. The between, channelTable and timeline
 * helpers cut the rows of one table out of the document so that a test can check only those rows.
 * The ShowReportFile fixture gives each write test a fresh folder and removes it afterwards.
 */
#include <gtest/gtest.h>

#include "rf/ShowReport.h"
#include "support/ScopedTimeZone.h"

#include <array>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

namespace Norvane
{
namespace
{
    // 9:07:05 on 5 March 2026 in UTC.
    constexpr juce::int64 march5At0907 = 1772701625000;

    // Slot i is shown as channel i + 1 in two digits, so slot 2 shows as "03" and slot 40 as "41".
    struct ReportState
    {
        std::array<RfSessionStats, 64> stats {};
        // Prep values 0 to 3 show as "-", "Deployed", "Mic'd" and "Checked"; values outside that
        // range are clamped, so 9 shows "Checked" and -4 shows "-".
        std::array<int, 64> prep {};
        std::vector<QcEvent> events;

        juce::String build() const
        {
            // A fixed time and footer name keep build's output independent of when and where the
            // test runs.
            return ShowReport::build (stats, prep, events, juce::Time (march5At0907), "maker.example");
        }
    };

    /** The text between two markers of the document. */
    juce::String between (const juce::String& document, const juce::String& from, const juce::String& to)
    {
        // Neither marker is included; if the first marker is missing the result is empty, and if
        // the second is missing everything after the first is returned.
        return document.fromFirstOccurrenceOf (from, false, false).upToFirstOccurrenceOf (to, false, false);
    }

    juce::String channelTable (const juce::String& document)
    {
        // Starts after the channel table's last header cell, so only its data rows, or its
        // empty-table row, remain.
        return between (document, "<th>Interference</th></tr>", "</table>");
    }

    juce::String timeline (const juce::String& document)
    {
        // The end marker includes "<p" because the timeline's table is the one followed by the
        // footer paragraph.
        return between (document, "<th>Ch</th><th>Channel</th></tr>", "</table><p");
    }

    TEST (ShowReport, WholeDocumentForAFixedState)
    {
        // Event times and the generation time are printed in local time, so the test fixes the
        // time zone to UTC.
        Testing::ScopedTimeZone utc ("UTC0");
        ReportState state;
        // The fields in order are the seen flag, channel name, transmitter, lowest battery bars,
        // lowest runtime in minutes, transmitter losses and interference count.
        state.stats[2] = { true, "LEAD VOX", "AD2", 1, 20, 2, 0 };
        state.prep[2] = 2;
        // One second after the base time prints as 9:07:06, and 62 seconds after prints as 9:08:07
        // in slot 11, shown as "12".
        state.events.push_back ({ march5At0907 + 1000, 2, QcEventType::txLoss, "LEAD VOX" });
        state.events.push_back ({ march5At0907 + 62000, 11, QcEventType::recover, "DANTE 12" });

        const juce::String expected =
            "<!doctype html><html><head><meta charset='utf-8'><title>Norvane Tavix - Show Report</title><style>"
            "body{font-family:-apple-system,Helvetica,Arial,sans-serif;background:#0b1220;color:#e6edf5;margin:32px;} "
            "h1{color:#7ab7e6;margin:0 0 4px;} .sub{color:#8a96a8;margin:0 0 22px;} "
            "table{border-collapse:collapse;width:100%;margin:14px 0 30px;font-size:13px;} "
            "th,td{border:1px solid #1f2a40;padding:6px 9px;text-align:left;} "
            "th{background:#131d31;color:#8a96a8;text-transform:uppercase;font-size:11px;letter-spacing:.04em;} "
            "tr:nth-child(even){background:#0e1626;} .crit{color:#e85040;font-weight:700;} .warn{color:#f0c040;} "
            ".ok{color:#34c275;} .mut{color:#8a96a8;} "
            "@media print{body{background:#fff;color:#000;} th{background:#eee;color:#333;} "
            "tr:nth-child(even){background:#f4f6f9;} td,th{border-color:#ccc;}}"
            "</style></head><body><h1>Norvane Tavix - Show Report</h1><p class='sub'>Generated 5 Mar 2026 9:07</p>"
            "<table><tr><th>Ch</th><th>Channel</th><th>TX</th><th>Prep</th><th>Min battery</th><th>Min runtime</th>"
            "<th>TX losses</th><th>Interference</th></tr>"
            "<tr><td>03</td><td>LEAD VOX</td><td>AD2</td><td>Mic'd</td><td class='crit'>1 bars</td>"
            "<td class='crit'>20 min</td><td class='crit'>2</td><td class='mut'>0</td></tr></table>"
            "<h1 style='font-size:18px'>Event timeline</h1><table><tr><th>Time</th><th>Event</th><th>Ch</th><th>Channel</th></tr>"
            "<tr><td>9:07:06</td><td class='crit'>TX LOSS</td><td>03</td><td>LEAD VOX</td></tr>"
            "<tr><td>9:08:07</td><td class='ok'>RECOVER</td><td>12</td><td>DANTE 12</td></tr>"
            "</table><p class='sub'>Norvane Tavix - maker.example</p></body></html>";

        const auto document = state.build();
        EXPECT_EQ (document, expected);
        // The whole document is a single line with no CR or LF characters.
        EXPECT_FALSE (document.containsAnyOf ("\r\n"));
    }

    TEST (ShowReport, EmptyTablesSayWhyTheyAreEmpty)
    {
        ReportState state;
        // The seen flag stays false, so a slot with only a name gets no row and the table shows
        // its colspan 8 notice.
        state.stats[5].channelName = "NOBODY";   // fresh polls, never a transmitter
        const auto document = state.build();

        EXPECT_EQ (channelTable (document), "<tr><td colspan='8' class='mut'>No wireless channels seen this session.</td></tr>");
        EXPECT_TRUE (document.contains ("<tr><td colspan='4' class='mut'>No events logged.</td></tr></table>"));
    }

    TEST (ShowReport, ChannelRowTable)
    {
        // The battery and runtime cells share one class: 3 bars with 20 minutes gives both 'crit',
        // and 3 bars with 21 minutes gives both 'ok'. Bars of 6 or 99 and a runtime of 1000000
        // show "-". Losses above 0 are 'crit', interference above 0 is 'warn', and zero counters
        // are 'mut'.
        const struct { int bars, minutes, losses, interference, prep; const char* cells; } cases[] = {
            // nothing reported: dashes, battery ok, counters muted
            { 99, 1000000, 0, 0, 0, "<td>-</td><td class='ok'>-</td><td class='ok'>-</td><td class='mut'>0</td><td class='mut'>0</td>" },
            { 1, 1000000, 0, 0, 1, "<td>Deployed</td><td class='crit'>1 bars</td><td class='crit'>-</td>" },
            { 0, 300, 0, 0, 3, "<td>Checked</td><td class='crit'>0 bars</td><td class='crit'>300 min</td>" },
            { 3, 20, 0, 0, 2, "<td>Mic'd</td><td class='crit'>3 bars</td><td class='crit'>20 min</td>" },
            { 3, 21, 0, 0, 2, "<td class='ok'>3 bars</td><td class='ok'>21 min</td>" },
            { 2, 0, 0, 0, 0, "<td class='crit'>2 bars</td><td class='crit'>0 min</td>" },
            { 5, 999999, 0, 0, 0, "<td class='ok'>5 bars</td><td class='ok'>999999 min</td>" },
            { 6, 40, 0, 0, 0, "<td class='ok'>-</td><td class='ok'>40 min</td>" },
            { 4, 60, 3, 7, 0, "<td class='crit'>3</td><td class='warn'>7</td></tr>" },
            // prep outside 0..3 is clamped
            { 4, 60, 0, 0, 9, "<td>Checked</td>" },
            { 4, 60, 0, 0, -4, "<td>-</td>" },
        };

        for (const auto& c : cases)
        {
            // Each case gets a fresh state, so slot 40 holds the only row.
            ReportState state;
            state.stats[40] = { true, "CH", "TX", c.bars, c.minutes, c.losses, c.interference };
            state.prep[40] = c.prep;

            const auto row = channelTable (state.build());
            EXPECT_TRUE (row.startsWith ("<tr><td>41</td><td>CH</td><td>TX</td>")) << row;
            EXPECT_TRUE (row.contains (c.cells)) << row;
        }
    }

    TEST (ShowReport, ChannelsInGridOrderWithChannelsNoLongerPresent)
    {
        ReportState state;
        // Slot 63 is filled first but must appear after slot 0, because rows follow slot order;
        // slot 7 has data but is not marked seen, so it is left out.
        state.stats[63] = { true, "LAST", "", 99, 1000000, 1, 0 };
        state.stats[0] = { true, "FIRST", "", 99, 1000000, 0, 0 };
        state.stats[7] = { false, "NEVER", "", 2, 10, 0, 0 };

        const auto table = channelTable (state.build());
        EXPECT_LT (table.indexOf ("<td>01</td><td>FIRST</td>"), table.indexOf ("<td>64</td><td>LAST</td>"));
        EXPECT_FALSE (table.contains ("NEVER"));
    }

    TEST (ShowReport, EventClassesByType)
    {
        Testing::ScopedTimeZone utc ("UTC0");
        // The type is a plain int, so 42 checks that an unknown type prints "?" with the 'ok'
        // class.
        const struct { int type; const char* cell; } cases[] = {
            { QcEventType::clip, "<td class='crit'>CLIP</td>" },
            { QcEventType::dropout, "<td class='crit'>DROPOUT</td>" },
            { QcEventType::recover, "<td class='ok'>RECOVER</td>" },
            { QcEventType::txLoss, "<td class='crit'>TX LOSS</td>" },
            { QcEventType::txBack, "<td class='ok'>TX BACK</td>" },
            { QcEventType::batteryLow, "<td class='warn'>BATT LOW</td>" },
            { QcEventType::batteryCritical, "<td class='crit'>BATT CRIT</td>" },
            { QcEventType::rfInterference, "<td class='crit'>RF INTERF</td>" },
            { QcEventType::rfDrop, "<td class='crit'>RF DROP</td>" },
            { QcEventType::crackle, "<td class='ok'>CRACKLE</td>" },
            { 42, "<td class='ok'>?</td>" },
        };

        ReportState state;

        // Every event has the same time and slot 0, so its row differs only in the type cell.
        for (const auto& c : cases)
            state.events.push_back ({ march5At0907, 0, c.type, "X" });

        const auto rows = timeline (state.build());

        for (const auto& c : cases)
            EXPECT_TRUE (rows.contains (juce::String ("<td>9:07:05</td>") + c.cell + "<td>01</td><td>X</td>")) << c.cell;
    }

    TEST (ShowReport, EveryOutsideTextIsEscaped)
    {
        // The characters < > & " and ' are replaced by entities; an existing entity such as &lt;
        // is escaped again, and non-ASCII UTF-8 text passes through unchanged.
        const struct { const char* raw; const char* written; } cases[] = {
            { "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;" },
            { "A&B \"quoted\" 'single'", "A&amp;B &quot;quoted&quot; &#39;single&#39;" },
            { "</td></tr></table><img src=x onerror=alert(1)>", "&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;img src=x onerror=alert(1)&gt;" },
            { "&lt;", "&amp;lt;" },
            { "Gesang \xc3\xa4\xe2\x80\x94", "Gesang \xc3\xa4\xe2\x80\x94" },
        };

        for (const auto& c : cases)
        {
            const auto raw = juce::String::fromUTF8 (c.raw);
            const auto written = juce::String::fromUTF8 (c.written);

            ReportState state;
            // The same raw text goes into the name and the transmitter, so both cells are checked.
            state.stats[0] = { true, raw, raw, 99, 1000000, 0, 0 };
            state.events.push_back ({ march5At0907, 0, QcEventType::clip, raw });

            const auto document = state.build();
            EXPECT_TRUE (channelTable (document).startsWith ("<tr><td>01</td><td>" + written + "</td><td>" + written + "</td>")) << c.raw;
            EXPECT_TRUE (timeline (document).contains ("<td>01</td><td>" + written + "</td></tr>")) << c.raw;
        }
    }

    class ShowReportFile : public testing::Test
    {
    protected:
        // The temporary file serves only as a unique path; SetUp makes it a directory.
        juce::TemporaryFile folder;
        juce::File target;

        void SetUp() override
        {
            folder.getFile().createDirectory();
            target = folder.getFile().getChildFile (ShowReport::defaultFileName);
        }

        // Removes the folder along with any report or leftover file inside it.
        void TearDown() override { folder.getFile().deleteRecursively(); }

        // Counts plain files directly in the folder, so a stray temporary file beside the report
        // would raise the count above 1.
        int allFilesInFolder() const { return (int) folder.getFile().findChildFiles (juce::File::findFiles, false, "*").size(); }
    };

    TEST_F (ShowReportFile, WritesUtf8AndReplacesAnOldReport)
    {
        // An existing report is put in place so that the write has to replace it.
        ASSERT_TRUE (target.replaceWithText ("old report"));
        const auto document = juce::String::fromUTF8 ("<p>Gesang \xc3\xa4</p>");

        ASSERT_TRUE (ShowReport::write (target, document));

        juce::MemoryBlock bytes;
        target.loadFileAsData (bytes);
        EXPECT_EQ (bytes.toString(), "<p>Gesang \xc3\xa4</p>");
        // Exactly one file means the write left no temporary file behind.
        EXPECT_EQ (allFilesInFolder(), 1);

        // A report is a document to hand on, not a private file.
        struct stat info {};
        ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
        // The group read bit must be set on the written report.
        EXPECT_NE (info.st_mode & S_IRGRP, 0u);
    }

    TEST_F (ShowReportFile, AFailingWriteKeepsTheOldReportAndLeavesNoTemporaryFile)
    {
        ASSERT_TRUE (target.replaceWithText ("old report"));

        // A file size limit makes the write fail part-way, even as root.
        std::signal (SIGXFSZ, SIG_IGN);
        rlimit previous {};
        ::getrlimit (RLIMIT_FSIZE, &previous);
        rlimit small = previous;
        // Only the soft limit is lowered, to 64 bytes, which a 100000-byte document cannot fit;
        // the hard limit stays as it was so that the old limits can be put back.
        small.rlim_cur = 64;
        ::setrlimit (RLIMIT_FSIZE, &small);

        const bool written = ShowReport::write (target, juce::String::repeatedString ("x", 100000));
        ::setrlimit (RLIMIT_FSIZE, &previous);

        EXPECT_FALSE (written);
        // The old text must still be there, so a failed write does not touch the target.
        EXPECT_EQ (target.loadFileAsString(), "old report");
        EXPECT_EQ (allFilesInFolder(), 1);
    }

    TEST_F (ShowReportFile, AnUnwritableFolderLeavesNoReport)
    {
        // The parent folder does not exist, and write must not create it.
        const auto missing = folder.getFile().getChildFile ("no such folder").getChildFile (ShowReport::defaultFileName);
        EXPECT_FALSE (ShowReport::write (missing, "<p>x</p>"));
        EXPECT_FALSE (missing.exists());
    }
} // namespace
} // namespace Norvane
