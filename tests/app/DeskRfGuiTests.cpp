/*
 * Feeds fake RF telemetry into a MainComponent desk and checks what each poll makes of it: QC
 * events in the log, flashing cells, a beep from the audio engine, and per-channel session
 * statistics. Other tests cover the poll cadence of the main loop, the rows for the RF overview,
 * the fullscreen Show Mode overlay and the overview window. The fixture controls time and deferred
 * calls through a manual clock and ManualDelayedCalls. pass moves the clock one second, stamps the
 * fake's records and runs one updateRfTelemetry, so each pass is compared with the one before.
 * First grid channels count from 1, so channel 1 lands on cell 0.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "support/FakeTelemetrySource.h"
#include "support/MenuPaths.h"
#include "support/ScopedTimeZone.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace Norvane
{
namespace
{
    using Testing::FakeTelemetrySource;

    // Battery, RF, quality and antenna all start healthy, so a test's one changed field is the
    // only difference between passes.
    RfChannelTelemetry presentTransmitter (const char* model = "AD2")
    {
        RfChannelTelemetry t;
        t.txPresent = true;
        t.txModel = model;
        t.batteryBars = 5;
        t.batteryMinutes = 300;
        t.rfBars = 4;
        t.quality = 4;
        t.antenna = 1;
        return t;
    }

    class DeskRfTest : public testing::Test
    {
    protected:
        void TearDown() override
        {
            // The desk is destroyed before its application data folder is removed, so the next
            // test starts without stored files.
            desk.reset();
            PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
        }

        /** A receiver on grid channels first..first+n-1, started. */
        FakeTelemetrySource& addReceiver (int firstChannel, std::vector<RfChannelTelemetry> records)
        {
            auto source = std::make_unique<FakeTelemetrySource> (firstChannel, std::move (records));
            // The desk takes ownership of the source; the returned reference lets the test change
            // its records between passes.
            auto& added = *source;
            desk->getRfSources().addSource (std::move (source));
            desk->getRfSources().startAll();
            return added;
        }

        /** One poll a second later, every record stamped then but the stale ones. */
        void pass (FakeTelemetrySource& source, const std::set<int>& staleChannels = {})
        {
            clock.advance (1000);

            // A stale record is stamped 5001 ms before now, one millisecond older than the 5000 ms
            // age that still gives a row in the rows test.
            for (size_t i = 0; i < source.channels.size(); ++i)
                source.channels[i].lastUpdateMs = staleChannels.count ((int) i) != 0 ? clock.wall - 5001 : clock.wall;

            desk->updateRfTelemetry();
        }

        void choose (const juce::String& path)
        {
            ASSERT_TRUE (Testing::chooseMenuItem (desk->buildSetupMenu(), path)) << path;
        }

        juce::Colour flashOf (int channel) const
        {
            // A cell that is not flashing yields a default Colour, which matches no palette entry.
            const auto in = desk->getCell (channel)->makePaintInput();
            return in.flashAlpha.has_value() ? in.flashColour : juce::Colour();
        }

        Testing::ManualClock clock;
        Testing::RecordingMessageBoxes boxes;
        Testing::ManualDelayedCalls delayed;
        AudioEngine engine;
        ThemeBroadcaster theme;
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (&engine, &theme);
    };

    //==========================================================================
    TEST_F (DeskRfTest, EventsReachTheLogTheCellsAndTheBeep)
    {
        // The expected log text is written in UTC, so the zone is pinned for the formatted times.
        const Testing::ScopedTimeZone zone ("UTC0");

        // Four records on grid channels 1 to 4, so cells 0 to 3 get RF and cell 4 does not.
        auto& receiver = addReceiver (1, std::vector<RfChannelTelemetry> (4, presentTransmitter()));
        // Cell 1's label replaces its default name in the log line, while the other channels keep
        // theirs.
        desk->getCell (1)->label = "VOX 2";

        // Events come from changes between passes, so the first pass has nothing to compare
        // against and logs none.
        pass (receiver);   // the first pass only learns
        EXPECT_TRUE (desk->getQcEvents().empty());
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_TRUE (desk->getCell (ch)->hasRf) << ch;
        EXPECT_FALSE (desk->getCell (4)->hasRf);

        // One change per channel: loss on 1, interference on 2, battery down to 1 bar on 3 and to
        // 2 bars on 4. The log calls the last two critical and low.
        receiver.channels[0].txPresent = false;
        receiver.channels[1].interference = true;
        receiver.channels[2].batteryBars = 1;
        receiver.channels[3].batteryBars = 2;
        // Zeroing the beep counter shows whether this pass alone started a tone.
        engine.beepSamplesRemaining = 0;
        pass (receiver);   // 04:26:42 UTC

        // formatEventLog prints these four from channel 4 down to channel 1.
        EXPECT_EQ (formatEventLog (desk->getQcEvents()),
                   "4:26:42   BATT LOW  CH 04   DANTE 04\r\n"
                   "4:26:42   BATT CRIT  CH 03   DANTE 03\r\n"
                   "4:26:42   RF INTERF  CH 02   VOX 2\r\n"
                   "4:26:42   TX LOSS   CH 01   DANTE 01\r\n");

        const auto& palette = theme.palette();
        // Loss, interference and a critical battery flash red; a low battery flashes amber.
        EXPECT_EQ (flashOf (0), palette[PaletteRole::red]);
        EXPECT_EQ (flashOf (1), palette[PaletteRole::red]);
        EXPECT_EQ (flashOf (2), palette[PaletteRole::red]);
        EXPECT_EQ (flashOf (3), palette[PaletteRole::amber]);
        EXPECT_FALSE (desk->getCell (4)->isFlashing());
        // 0.15 s × 48000 samples a second = 7200, one tone for the whole pass even with four
        // events.
        EXPECT_EQ (engine.beepSamplesRemaining.load(), 7200) << "one 150 ms tone at 48 kHz";

        // Statistics are indexed by cell, so grid channel 1 is index 0.
        EXPECT_EQ (desk->getRfStats()[0].txLossCount, 1);
        EXPECT_EQ (desk->getRfStats()[1].interferenceCount, 1);

        // A transmitter back and a low battery ask for no beep.
        receiver.channels[0].txPresent = true;
        receiver.channels[2].batteryBars = 5;
        receiver.channels[3].batteryBars = 5;
        engine.beepSamplesRemaining = 0;
        pass (receiver);
        // The returning transmitter flashes green; the batteries rising back to 5 bars make no
        // event.
        EXPECT_EQ (flashOf (0), palette[PaletteRole::green]);

        receiver.channels[2].batteryBars = 2;
        pass (receiver);
        EXPECT_EQ (flashOf (2), palette[PaletteRole::amber]);

        // Six events: the first four, the transmitter back, then the low battery on channel 3 from
        // the last pass. Neither new event set off a beep.
        ASSERT_EQ (desk->getQcEvents().size(), 6u);
        EXPECT_EQ (desk->getQcEvents()[4].type, QcEventType::txBack);
        EXPECT_EQ (desk->getQcEvents()[5].type, QcEventType::batteryLow);
        EXPECT_EQ (engine.beepSamplesRemaining.load(), 0);
    }

    TEST_F (DeskRfTest, StaleTelemetryClearsTheCellAndCountsAsLoss)
    {
        auto& receiver = addReceiver (1, { presentTransmitter() });

        pass (receiver);
        ASSERT_TRUE (desk->getCell (0)->hasRf);

        // Marking the only record stale in the second pass is enough for a loss event, timed at
        // that pass's wall time.
        pass (receiver, { 0 });
        EXPECT_FALSE (desk->getCell (0)->hasRf);
        ASSERT_EQ (desk->getQcEvents().size(), 1u);
        EXPECT_EQ (desk->getQcEvents()[0].type, QcEventType::txLoss);
        EXPECT_EQ (desk->getQcEvents()[0].timeMs, clock.wall);
    }

    TEST_F (DeskRfTest, SwitchedOffAlertsStillCount)
    {
        // Each item toggles an option that is on by default, as the first test shows: logging,
        // cell flash and beep.
        choose ("QC event log / Logging");
        choose ("QC event log / Visual alerts (cell flash)");
        choose ("QC event log / Audible alerts (beep)");

        auto& receiver = addReceiver (1, { presentTransmitter(), presentTransmitter() });
        pass (receiver);

        receiver.channels[0].txPresent = false;
        receiver.channels[1].interference = true;
        engine.beepSamplesRemaining = 0;
        // Loss and interference happen with all three outputs off.
        pass (receiver);

        EXPECT_TRUE (desk->getQcEvents().empty());
        EXPECT_FALSE (desk->getCell (0)->isFlashing());
        EXPECT_FALSE (desk->getCell (1)->isFlashing());
        EXPECT_EQ (engine.beepSamplesRemaining.load(), 0);
        // The statistics still count both edges.
        EXPECT_EQ (desk->getRfStats()[0].txLossCount, 1);
        EXPECT_EQ (desk->getRfStats()[1].interferenceCount, 1);

        // The history followed too: no second edge for the same state.
        pass (receiver);
        EXPECT_EQ (desk->getRfStats()[0].txLossCount, 1);
        EXPECT_EQ (desk->getRfStats()[1].interferenceCount, 1);
    }

    TEST_F (DeskRfTest, StatisticsAndHistorySurviveDisconnectAndClearLog)
    {
        // The first record's model is kept in the statistics together with the cell's label at
        // that time.
        auto& first = addReceiver (1, { presentTransmitter ("ADX1"), presentTransmitter() });
        desk->getCell (0)->label = "LEAD VOX";
        pass (first);

        first.channels[0].batteryBars = 2;
        // The lowest battery seen, 2 bars and 40 minutes, is what the statistics keep.
        first.channels[0].batteryMinutes = 40;
        first.channels[1].txPresent = false;
        pass (first);
        ASSERT_EQ (desk->getQcEvents().size(), 2u);

        // Clearing the log and disconnecting empty the event list and the cells' RF, but not the
        // statistics checked next.
        choose ("QC event log / Clear log");
        choose ("RF telemetry / Disconnect all receivers");
        EXPECT_TRUE (desk->getQcEvents().empty());
        EXPECT_FALSE (desk->getCell (0)->hasRf);

        const auto& stats = desk->getRfStats()[0];
        EXPECT_TRUE (stats.seen);
        EXPECT_EQ (stats.channelName, "LEAD VOX");
        EXPECT_EQ (stats.txModel, "ADX1");
        EXPECT_EQ (stats.minBatteryBars, 2);
        EXPECT_EQ (stats.minBatteryMinutes, 40);
        EXPECT_EQ (desk->getRfStats()[1].txLossCount, 1);
        // A cell never seen keeps the statistics' sentinel values for both battery minima.
        EXPECT_EQ (desk->getRfStats()[2].minBatteryBars, RfSessionStats::noBatteryBars);
        EXPECT_EQ (desk->getRfStats()[2].minBatteryMinutes, RfSessionStats::noBatteryMinutes);

        // A new receiver is compared with the last pass before the old one
        // went: channel 1 was present and is again, channel 2 comes back.
        auto& second = addReceiver (1, { presentTransmitter(), presentTransmitter() });
        // Channel 1 is present as before and gives nothing. Channel 2 is present after its loss
        // and gives one txBack on channel index 1.
        pass (second);

        ASSERT_EQ (desk->getQcEvents().size(), 1u);
        EXPECT_EQ (desk->getQcEvents()[0].type, QcEventType::txBack);
        EXPECT_EQ (desk->getQcEvents()[0].channelIndex, 1);
    }

    //==========================================================================
    /** A receiver that counts how often the desk reads it. */
    class CountingSource final : public RfTelemetrySource
    {
    public:
        // The count lives in the test through a reference; the source claims one channel starting
        // at grid channel 1.
        explicit CountingSource (int& readsToCount) : reads (readsToCount) { firstChannel = 1; }

        juce::String getName() const override        { return "Counting"; }
        juce::String getDeviceLabel() const override  { return "counting"; }
        void start() override                         {}
        void stop() override                          {}
        bool isConnected() const override             { return true; }
        int getNumChannels() const override           { return 1; }

        RfChannelTelemetry getChannel (int) const override
        {
            // Each read of the single channel adds one, so reads equals the number of polls.
            ++reads;
            return {};
        }

    private:
        int& reads;
    };

    TEST_F (DeskRfTest, PollsEveryFifteenthTickWithReceiversOnly)
    {
        int reads = 0;
        const auto ticks = [&] (int count)
        {
            for (int i = 0; i < count; ++i)
            {
                // Each tick moves the clock 66 ms and runs one main loop step; fifteen ticks come
                // to 990 ms.
                clock.advance (66);
                desk->runMainLoopStep();
            }
        };

        // Ticks with no receiver do not bring the next poll closer: after these 100, a full
        // fifteen are still needed.
        ticks (100);
        EXPECT_EQ (reads, 0) << "no receivers, no poll";

        desk->getRfSources().addSource (std::make_unique<CountingSource> (reads));
        ticks (14);
        EXPECT_EQ (reads, 0);
        ticks (1);
        EXPECT_EQ (reads, 1) << "the receiver covers one grid channel: one read a pass";
        ticks (15);
        EXPECT_EQ (reads, 2);

        // Five ticks into the next fifteen, the receivers go: the count waits.
        ticks (5);
        // Disconnecting after 5 ticks of a cycle holds the count at 5 rather than resetting it.
        choose ("RF telemetry / Disconnect all receivers");
        ticks (200);

        desk->getRfSources().addSource (std::make_unique<CountingSource> (reads));
        ticks (9);
        // The 5 held ticks plus 10 new ones complete fifteen, so 9 ticks give no read and the next
        // gives the third.
        EXPECT_EQ (reads, 2);
        ticks (1);
        EXPECT_EQ (reads, 3);
    }

    //==========================================================================
    TEST_F (DeskRfTest, RowsComeFromFreshTelemetryUnderTheCellsNumbersAndLabels)
    {
        // Copies the record and sets its name, leaving the model as given.
        auto withName = [] (RfChannelTelemetry t, const char* name) { t.name = name; return t; };

        // The fourth record is a default one with no transmitter.
        auto& ranged = addReceiver (1, { presentTransmitter(), presentTransmitter(), presentTransmitter(), RfChannelTelemetry() });
        // With first channel 0, the Guest Mic record shows up under the cell labelled GUEST MIC,
        // channel 10, while the Nobody record gives no row.
        auto& named = addReceiver (0, { withName (presentTransmitter ("EW-D"), "Guest Mic"), withName (presentTransmitter(), "Nobody") });

        desk->getCell (9)->label = "GUEST MIC";
        // Sets cell 9's prep value to 3 through the cell's callback; the row then carries it.
        desk->getCell (9)->onPrepChanged (9, 3);

        clock.advance (1000);
        for (auto& record : ranged.channels)
            record.lastUpdateMs = clock.wall;
        ranged.channels[1].lastUpdateMs = clock.wall - 5001;   // stale
        ranged.channels[2].lastUpdateMs = 0;                   // never heard
        ranged.channels[3].lastUpdateMs = clock.wall;           // fresh, no transmitter
        for (auto& record : named.channels)
            record.lastUpdateMs = clock.wall - 5000;

        // Worked rows: grid 1 is fresh and present, 2 is stale, 3 was never stamped, and 4 is
        // fresh without a transmitter and still listed. The named records, exactly 5000 ms old,
        // still count, which gives three rows in all.
        const auto rows = desk->collectRfRows();
        ASSERT_EQ (rows.size(), 3u);
        EXPECT_EQ (rows[0].channel, 1);
        EXPECT_EQ (rows[1].channel, 4);
        EXPECT_FALSE (rows[1].present);
        EXPECT_EQ (rows[2].channel, 10);
        EXPECT_EQ (rows[2].name, "GUEST MIC");
        EXPECT_EQ (rows[2].tx, "EW-D");
        EXPECT_EQ (rows[2].prep, 3);

        choose ("RF telemetry / Disconnect all receivers");
        // With no sources there are no rows.
        EXPECT_TRUE (desk->collectRfRows().empty());
    }

    //==========================================================================
    TEST_F (DeskRfTest, ShowModeOnAndOffByItsButtonAndTheSetupItem)
    {
        // The item stays disabled until a receiver exists.
        EXPECT_FALSE (Testing::findMenuItem (desk->buildSetupMenu(), "RF telemetry / Show Mode (fullscreen)...")->isEnabled);
        addReceiver (1, { presentTransmitter() });

        choose ("RF telemetry / Show Mode (fullscreen)...");
        auto* overlay = desk->getShowModeOverlay();
        ASSERT_NE (overlay, nullptr);
        EXPECT_TRUE (overlay->isShowMode());
        EXPECT_TRUE (overlay->isVisible());
        EXPECT_EQ (overlay->getBounds(), desk->getLocalBounds());
        // The overlay is the last child, drawn above every cell.
        EXPECT_EQ (desk->getIndexOfChildComponent (overlay), desk->getNumChildComponents() - 1);
        EXPECT_TRUE (Testing::findMenuItem (desk->buildSetupMenu(), "RF telemetry / Show Mode (fullscreen)...")->isTicked);
        ASSERT_TRUE (overlay->getRows != nullptr);
        EXPECT_EQ (overlay->getRows().size(), 0u) << "the receiver's record was never stamped";

        // The desk keeps it at full size, and the cells under it hidden.
        const auto visibleCells = [this]
        {
            int visible = 0;
            for (int ch = 0; ch < 64; ++ch)
                visible += desk->getCell (ch)->isVisible() ? 1 : 0;
            return visible;
        };

        // All 64 cells are hidden while the overlay is up.
        EXPECT_EQ (visibleCells(), 0);
        desk->setSize (1280, 800);
        // A resize and a change of view mode keep the overlay covering the desk and the cells
        // hidden.
        desk->setViewMode (1);
        EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (0, 0, 1280, 800));
        EXPECT_EQ (visibleCells(), 0);

        // The exit button asks; the overlay goes on the next turn of the loop.
        overlay->getExitButton().onClick();
        // The exit button only asks; the overlay stays until the delayed call runs.
        EXPECT_EQ (desk->getShowModeOverlay(), overlay);
        delayed.runAll();
        EXPECT_EQ (desk->getShowModeOverlay(), nullptr);
        EXPECT_EQ (visibleCells(), 8) << "the page view's eight cells are back";
        EXPECT_FALSE (Testing::findMenuItem (desk->buildSetupMenu(), "RF telemetry / Show Mode (fullscreen)...")->isTicked);

        // The SETUP item switches it off at once.
        choose ("RF telemetry / Show Mode (fullscreen)...");
        // The menu item creates and removes the overlay directly, with no delayed call.
        ASSERT_NE (desk->getShowModeOverlay(), nullptr);
        choose ("RF telemetry / Show Mode (fullscreen)...");
        EXPECT_EQ (desk->getShowModeOverlay(), nullptr);
        EXPECT_EQ (visibleCells(), 8);
    }

    TEST_F (DeskRfTest, ALateExitRequestLeavesANewOverlayAlone)
    {
        addReceiver (1, { presentTransmitter() });

        choose ("RF telemetry / Show Mode (fullscreen)...");
        // Two exit clicks queue two delayed closes, then the menu closes the overlay and opens a
        // new one.
        desk->getShowModeOverlay()->getExitButton().onClick();
        desk->getShowModeOverlay()->getExitButton().onClick();
        choose ("RF telemetry / Show Mode (fullscreen)...");
        choose ("RF telemetry / Show Mode (fullscreen)...");
        auto* reopened = desk->getShowModeOverlay();

        // Running those earlier requests must not close the overlay opened after them.
        delayed.runAll();
        EXPECT_EQ (desk->getShowModeOverlay(), reopened);
        ASSERT_NE (reopened, nullptr);
    }

    TEST_F (DeskRfTest, TheLockScreenStaysAboveShowMode)
    {
        addReceiver (1, { presentTransmitter() });
        choose ("RF telemetry / Show Mode (fullscreen)...");
        auto* overlay = desk->getShowModeOverlay();

        // Locking puts the lock screen above the overlay, and a resize keeps the overlay at full
        // size.
        desk->lockNow();
        desk->setSize (1400, 900);

        auto& lock = desk->getLockScreen();
        // A higher child index means the lock screen is drawn over the overlay.
        EXPECT_GT (desk->getIndexOfChildComponent (&lock), desk->getIndexOfChildComponent (overlay));
        EXPECT_TRUE (lock.isVisible());
        EXPECT_EQ (overlay->getBounds(), desk->getLocalBounds());

        // Locked, the menu does nothing, so Show Mode cannot be switched under the lock.
        choose ("RF telemetry / Show Mode (fullscreen)...");
        // The locked desk ignores the menu item, so the same overlay remains.
        EXPECT_EQ (desk->getShowModeOverlay(), overlay);
    }

    TEST_F (DeskRfTest, OverviewWindowOpensOnceAndClosesWithTheDesk)
    {
        // Counts every top-level window with the given name.
        const auto windowsNamed = [] (const juce::String& name)
        {
            int count = 0;
            for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                count += juce::TopLevelWindow::getTopLevelWindow (i)->getName() == name ? 1 : 0;
            return count;
        };

        EXPECT_FALSE (Testing::findMenuItem (desk->buildSetupMenu(), "RF telemetry / Battery runway / RF overview...")->isEnabled);
        addReceiver (1, { presentTransmitter() });

        // Chosen twice, the item still brings only one window.
        choose ("RF telemetry / Battery runway / RF overview...");
        choose ("RF telemetry / Battery runway / RF overview...");
        EXPECT_EQ (windowsNamed ("Battery Runway / RF Overview"), 1);

        auto* window = desk->getRfOverviewWindow();
        ASSERT_NE (window, nullptr);
        auto* view = dynamic_cast<RfOverviewComponent*> (window->getContentComponent());
        ASSERT_NE (view, nullptr);
        // In a window the overview is not in Show Mode and hides its exit button, at 760 by 540.
        EXPECT_FALSE (view->isShowMode());
        EXPECT_FALSE (view->getExitButton().isVisible());
        EXPECT_EQ (view->getWidth(), 760);
        EXPECT_EQ (view->getHeight(), 540);

        // The window goes with the desk.
        desk.reset();
        EXPECT_EQ (windowsNamed ("Battery Runway / RF Overview"), 0);
    }

    //==========================================================================
    TEST (DeskRf, DemoReceiverReachesTheCellsThroughTheTimer)
    {
        // This test has no fixture, manual clock or delayed calls, so the desk's own timer does
        // the polling.
        AudioEngine engine;
        ThemeBroadcaster theme;
        MainComponent desk (&engine, &theme);

        // The demo receiver fills cells 0 to 7.
        desk.addDemoReceiver();

        // The timer polls about once a second; give it many seconds on a busy machine.
        for (int i = 0; i < 200 && ! desk.getCell (6)->hasRf; ++i)
            Testing::pumpMessages (50);

        // Up to 200 rounds of 50 ms pumping give the timer about ten seconds; cell 6 is the one
        // waited for.
        for (int ch = 0; ch < 8; ++ch)
            EXPECT_TRUE (desk.getCell (ch)->hasRf) << ch;

        EXPECT_EQ (desk.getCell (0)->rf.name, "LEAD VOX");
        EXPECT_TRUE (desk.getCell (0)->rf.txPresent);
        EXPECT_FALSE (desk.getCell (7)->rf.txPresent) << "the demo's eighth channel has no transmitter";
        EXPECT_FALSE (desk.getCell (8)->hasRf);
        EXPECT_EQ (desk.getRfStats()[0].txModel, "ADX2");
        EXPECT_EQ (desk.collectRfRows().size(), 8u);

        // A plain TEST has no TearDown, so the receivers are disconnected and the app data folder
        // is removed here.
        desk.disconnectAllReceivers();
        PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
    }
}
}
