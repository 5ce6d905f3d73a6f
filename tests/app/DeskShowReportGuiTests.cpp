/*
 * Exercises the "Export show report (HTML)" setup menu item from end to end. A fake telemetry
 * source added to the desk's RF sources feeds one receiver, and a scripted save dialog answers
 * with a file in a temporary folder. Recorders catch the opened URL and any warning box, and a
 * manual clock drives polling. Tests follow the order command, dialog answer, write, open. They
 * check what is written, what happens on cancel or a failed write, that the report's content is
 * fixed when the command is chosen, and that closing the desk leaves no dialog or modal behind.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"
#include "rf/ShowReport.h"

#include "support/FakeTelemetrySource.h"
#include "support/MenuPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Norvane
{
namespace
{
    class DeskShowReportTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The TemporaryFile only supplies a unique path, which is made into a directory to
            // hold the report.
            folder.getFile().createDirectory();
            target = folder.getFile().getChildFile ("report.html");
            dialog.answer = target;
        }

        void TearDown() override
        {
            desk.reset();
            folder.getFile().deleteRecursively();
            PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
        }

        /** A receiver whose first channel is the desk's channel 3 (grid index 2), polled once. */
        Testing::FakeTelemetrySource& receiverOnChannel3()
        {
            // One transmitter record whose model contains markup characters and whose label (set
            // below) contains an ampersand, so the written row shows whether both are escaped.
            RfChannelTelemetry t;
            t.txPresent = true;
            t.txModel = "AD2 <beta>";
            t.batteryBars = 3;
            t.batteryMinutes = 25;
            auto source = std::make_unique<Testing::FakeTelemetrySource> (3, std::vector<RfChannelTelemetry> { t });
            // The reference is taken before the unique_ptr is moved into the desk's sources; it
            // stays usable as long as the desk owns the source.
            auto& added = *source;
            desk->getRfSources().addSource (std::move (source));
            desk->getRfSources().startAll();
            desk->getCell (2)->label = "LEAD & CO";
            poll (added);
            return added;
        }

        // Advances the clock a second and stamps every record with the new wall time, so the
        // records carry the current time when updateRfTelemetry reads them.
        void poll (Testing::FakeTelemetrySource& source)
        {
            clock.advance (1000);
            for (auto& record : source.channels)
                record.lastUpdateMs = clock.wall;
            desk->updateRfTelemetry();
        }

        bool exportReport()
        {
            // Returns false when the item cannot be chosen, which is how the first test sees that
            // the item is disabled.
            return Testing::chooseMenuItem (desk->buildSetupMenu(), "RF telemetry / Export show report (HTML)...");
        }

        juce::TemporaryFile folder;
        juce::File target;
        Testing::ManualClock clock;
        Testing::RecordingMessageBoxes boxes;
        Testing::ManualDelayedCalls delayed;
        Testing::RecordingUrlOpener opener;
        Testing::ScriptedFileSaveDialog dialog;
        AudioEngine engine;
        ThemeBroadcaster theme;
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (&engine, &theme);
    };

    // With no receiver the item is disabled, so no save dialog is ever asked for.
    TEST_F (DeskShowReportTest, TheItemNeedsAReceiver)
    {
        EXPECT_FALSE (exportReport());
        EXPECT_TRUE (dialog.asked.empty());
    }

    TEST_F (DeskShowReportTest, WritesTheRunsReportAndOpensIt)
    {
        receiverOnChannel3();
        ASSERT_TRUE (exportReport());

        ASSERT_EQ (dialog.asked.size(), 1u);
        EXPECT_EQ (dialog.asked[0].title, "Save show report");
        EXPECT_EQ (dialog.asked[0].suggested, PlatformFolders::documents().getChildFile ("TAVIX-show-report.html"));
        EXPECT_EQ (dialog.asked[0].patterns, "*.html");

        const auto written = target.loadFileAsString();
        // The channel number is two-digit zero-padded ("03" for grid index 2), and the label and
        // model come out HTML-escaped.
        EXPECT_TRUE (written.contains ("<tr><td>03</td><td>LEAD &amp; CO</td><td>AD2 &lt;beta&gt;</td><td>-</td>"
                                       "<td class='ok'>3 bars</td><td class='ok'>25 min</td>")) << written;
        EXPECT_TRUE (written.contains ("No events logged."));

        ASSERT_EQ (opener.opened.size(), 1u);
        EXPECT_EQ (juce::URL (opener.opened[0]).getLocalFile(), target);
        EXPECT_TRUE (boxes.shown.empty());
    }

    // With answers held, a TX loss raises a QC event after the command but before the answer. The
    // file written once the answer arrives still says "No events logged.", so the report is taken
    // when the command is chosen.
    TEST_F (DeskShowReportTest, TheReportIsTheRunAtTheCommandNotAtTheAnswer)
    {
        auto& receiver = receiverOnChannel3();
        dialog.holdAnswers = true;
        ASSERT_TRUE (exportReport());

        receiver.channels[0].txPresent = false;   // a TX LOSS after the command
        poll (receiver);
        ASSERT_FALSE (desk->getQcEvents().empty());

        ASSERT_TRUE (dialog.answerHeld (0, target));
        EXPECT_TRUE (target.loadFileAsString().contains ("No events logged."));
    }

    TEST_F (DeskShowReportTest, CancelWritesAndOpensNothing)
    {
        receiverOnChannel3();
        // An empty File is how the scripted dialog signals a cancel.
        dialog.answer = juce::File();
        ASSERT_TRUE (exportReport());

        EXPECT_FALSE (target.exists());
        EXPECT_TRUE (opener.opened.empty());
        EXPECT_TRUE (boxes.shown.empty());
    }

    TEST_F (DeskShowReportTest, AFailedWriteWarnsKeepsTheOldFileAndOpensNothing)
    {
        receiverOnChannel3();
        ASSERT_TRUE (target.replaceWithText ("last night's report"));
        ::chmod (folder.getFile().getFullPathName().toRawUTF8(), 0500);   // no new files in the folder

        // A process that ignores modes can still create the probe. In that case the probe is
        // removed and the answer is pointed into a subfolder that does not exist, so the write
        // fails either way.
        const bool rootIgnoresModes = folder.getFile().getChildFile ("probe").create().wasOk();
        if (rootIgnoresModes)
        {
            folder.getFile().getChildFile ("probe").deleteFile();
            dialog.answer = folder.getFile().getChildFile ("missing folder").getChildFile ("report.html");
        }

        ASSERT_TRUE (exportReport());
        ::chmod (folder.getFile().getFullPathName().toRawUTF8(), 0700);

        EXPECT_EQ (target.loadFileAsString(), "last night's report");
        EXPECT_TRUE (opener.opened.empty());
        ASSERT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (boxes.shown[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (boxes.shown[0].title, "Show report");
        EXPECT_TRUE (boxes.shown[0].text.startsWith ("The show report could not be written to "));
    }

    // The desk is destroyed while the dialog waits; answering afterwards is refused, and nothing
    // is written or opened.
    TEST_F (DeskShowReportTest, ClosingTheDeskClosesTheDialogUnanswered)
    {
        receiverOnChannel3();
        dialog.holdAnswers = true;
        ASSERT_TRUE (exportReport());
        ASSERT_TRUE (dialog.isOpen (0));

        desk.reset();
        EXPECT_FALSE (dialog.answerHeld (0, target));
        EXPECT_FALSE (target.exists());
        EXPECT_TRUE (opener.opened.empty());
    }

    // Uses the real JUCE save dialog. After the desk is destroyed, no component may stay modal,
    // both at once and after further message handling.
    TEST_F (DeskShowReportTest, NothingModalOutlivesTheDesk)
    {
        Testing::JuceFileSaveDialog juceDialog;
        receiverOnChannel3();
        ASSERT_TRUE (exportReport());
        Testing::pumpMessages (30);

        auto* open = Testing::JuceFileSaveDialog::open();
        ASSERT_NE (open, nullptr);
        EXPECT_EQ (open->getName(), "Save show report");

        desk.reset();
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

        Testing::pumpMessages (30);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_FALSE (target.exists());
        EXPECT_TRUE (opener.opened.empty());
    }
} // namespace
} // namespace Norvane
