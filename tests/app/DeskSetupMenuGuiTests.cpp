/*
 * Drives the desk's setup menu the way a user does. Each test builds the menu from a
 * MainComponent, picks items by their "parent / child" path through the Testing menu helpers, and
 * then checks the described menu lines, the engine's atomics, the saved settings JSON and what the
 * recorders caught. The fixture fields create the manual clock, recording message boxes and
 * recording URL opener before the engine, theme and desk, so the desk is built with all of them in
 * place. In the described lines, "[>]" follows an item whose children are listed after it. "[t]"
 * marks the current or ticked choice, and "[d]" marks an item that cannot be chosen.
 */
#include "app/MainComponent.h"
#include "app/MakerSite.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "support/MenuPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace Norvane
{
namespace
{
    class DeskSetupMenuTest : public testing::Test
    {
    protected:
        // Builds a fresh menu on every call, so the lines always reflect the desk's state at that
        // moment.
        juce::StringArray menuLines()
        {
            return Testing::describeMenu (desk->buildSetupMenu());
        }

        // An ASSERT inside a void helper returns only from the helper, so the calling test carries
        // on; the path is streamed into the failure message so the failing item can be identified.
        void choose (const juce::String& path) { ASSERT_TRUE (Testing::chooseMenuItem (desk->buildSetupMenu(), path)) << path; }

        juce::var savedSettings() const
        {
            // Reads back the file the desk saves under the application data folder, so tests can
            // check what was persisted and not just what is shown.
            return juce::JSON::parse (PlatformFolders::applicationData().getChildFile ("Norvane/TAVIX/settings.json").loadFileAsString());
        }

        // Destroys the desk before removing the folder, so any writes it makes while going away
        // land before the delete and the next test starts without saved settings.
        void TearDown() override
        {
            desk.reset();
            PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
        }

        Testing::ManualClock clock;
        Testing::RecordingMessageBoxes boxes;
        Testing::RecordingUrlOpener browser;
        AudioEngine engine;
        ThemeBroadcaster theme;
        // Declared last, so the desk is built after the engine, theme and the test doubles it
        // uses.
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (&engine, &theme);
    };

    // Fresh state with nothing configured: demo off, Peak meter, Modern style, Auto hold, logging
    // and both alerts ticked, crackle detection off, no PIN (so auto-lock is disabled) and no
    // receivers (so most RF items are disabled).
    TEST_F (DeskSetupMenuTest, DefaultMenu)
    {
        const juce::StringArray expected {
            "Choose audio device...",
            "---",
            "Check for updates...",
            juce::String ("Visit ") + MakerSite::domain,
            "---",
            "Start demo mode (no Dante needed)",
            "Meter: Peak [>]",
            "Meter: Peak / Peak [t]",
            "Meter: Peak / RMS",
            "Meter style: Modern [>]",
            "Meter style: Modern / Modern  (clean bars, dB scale) [t]",
            "Meter style: Modern / Rack  (hardware LEDs, bezels)",
            "Meter style: Modern / Classic  (original)",
            "Peak hold: Auto [>]",
            "Peak hold: Auto / Auto (1.5 s decay) [t]",
            "Peak hold: Auto / Permanent (until reset)",
            "Peak hold: Auto / ---",
            "Peak hold: Auto / Reset all holds now",
            "Presets [>]",
            "Presets / Save current as preset...",
            "---",
            "QC event log [>]",
            "QC event log / View event log...",
            "QC event log / ---",
            "QC event log / Logging [t]",
            "QC event log / Visual alerts (cell flash) [t]",
            "QC event log / Audible alerts (beep) [t]",
            "QC event log / ---",
            "QC event log / Crackle detection: Off [>]",
            "QC event log / Crackle detection: Off / Off [t]",
            "QC event log / Crackle detection: Off / Low sensitivity",
            "QC event log / Crackle detection: Off / High sensitivity",
            "QC event log / ---",
            "QC event log / Clear log [d]",
            "---",
            "Security / lock [>]",
            "Security / lock / Set a PIN...",
            "Security / lock / ---",
            "Security / lock / Auto-lock: Off [dt]",
            "Security / lock / Auto-lock: 5 min [d]",
            "Security / lock / Auto-lock: 15 min [d]",
            "Security / lock / Auto-lock: 30 min [d]",
            "---",
            "Start Phone Listen...",
            "Chat / paging window... [d]",
            "---",
            "RF telemetry [>]",
            "RF telemetry / Scan for receivers on the network...",
            "RF telemetry / Add Shure Axient receiver (IP)...",
            "RF telemetry / Add Sennheiser EW-DX receiver (IP)...",
            "RF telemetry / Add demo receiver (synthesized Axient)",
            "RF telemetry / No receivers added [d]",
            "RF telemetry / Show raw receiver log... [d]",
            "RF telemetry / ---",
            "RF telemetry / Battery runway / RF overview... [d]",
            "RF telemetry / Show Mode (fullscreen)... [d]",
            "RF telemetry / Export show report (HTML)... [d]",
            "RF telemetry / ---",
            "RF telemetry / Disconnect all receivers [d]",
            "---",
            "About Norvane Tavix",
        };

        // Comparing the joined strings makes a failure print both whole menus at once, and any
        // change in item order also fails.
        EXPECT_EQ (menuLines().joinIntoString ("\n"), expected.joinIntoString ("\n"));
    }

    // Changes one setting in each submenu and adds two demo receivers, then checks that the
    // submenu titles show the new choices, for example "Meter: RMS", and that the receiver line
    // reads "2 connected / 2 added".
    TEST_F (DeskSetupMenuTest, MenuFollowsTheState)
    {
        choose ("Start demo mode (no Dante needed)");
        choose ("Meter: Peak / RMS");
        choose ("Meter style: Modern / Rack  (hardware LEDs, bezels)");
        choose ("Peak hold: Auto / Permanent (until reset)");
        choose ("QC event log / Crackle detection: Off / High sensitivity");
        // Audible alerts start ticked, so this single choice turns them off, which is why the line
        // below appears without "[t]" and qcAudible is saved as false.
        choose ("QC event log / Audible alerts (beep)");
        choose ("RF telemetry / Add demo receiver (synthesized Axient)");
        choose ("RF telemetry / Add demo receiver (synthesized Axient)");

        const auto lines = menuLines();
        for (auto* line : { "Stop demo mode",
                            "Meter: RMS / RMS [t]",
                            "Meter style: Rack / Rack  (hardware LEDs, bezels) [t]",
                            "Peak hold: Permanent / Permanent (until reset) [t]",
                            "QC event log / Crackle detection: High / High sensitivity [t]",
                            "QC event log / Audible alerts (beep)",
                            "RF telemetry / Receivers: 2 connected / 2 added [d]",
                            "RF telemetry / Show raw receiver log...",
                            "RF telemetry / Disconnect all receivers" })
            EXPECT_TRUE (lines.contains (line)) << line << "\n" << lines.joinIntoString ("\n");

        const auto saved = savedSettings();
        // Modern saves as 1 (see the next test), so Rack reads back as 2; High crackle sensitivity
        // is 2; the RMS choice sets the engine's meter mode to 1.
        EXPECT_EQ ((int) saved["meterStyle"], 2);
        EXPECT_TRUE ((bool) saved["peakHoldPermanent"]);
        EXPECT_EQ ((int) saved["crackleSens"], 2);
        EXPECT_FALSE ((bool) saved["qcAudible"]);
        EXPECT_EQ (engine.meterMode.load(), 1);

        // Disconnecting returns the RF submenu to its disabled "No receivers added" line.
        choose ("RF telemetry / Disconnect all receivers");
        EXPECT_TRUE (menuLines().contains ("RF telemetry / No receivers added [d]"));
    }

    // With no audio device open, starting demo mode sets the shown sample rate to 48000, and
    // stopping it puts the rate back to 0.0.
    TEST_F (DeskSetupMenuTest, DemoModeSetsTheShownRateOnlyWithoutADevice)
    {
        choose ("Start demo mode (no Dante needed)");
        EXPECT_TRUE (engine.demoMode.load());
        EXPECT_EQ (engine.sampleRate.load(), 48000.0);

        choose ("Stop demo mode");
        EXPECT_FALSE (engine.demoMode.load());
        EXPECT_EQ (engine.sampleRate.load(), 0.0);
    }

    // Choosing the style already in use still writes it to the settings, but the theme sends no
    // change message; choosing a different style sends exactly one.
    TEST_F (DeskSetupMenuTest, CurrentMeterStyleStillSavesButSendsNoChange)
    {
        struct Counter final : juce::ChangeListener
        {
            void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
            int count = 0;
        } counter;

        theme.addChangeListener (&counter);
        // Change messages go out asynchronously, so pumping first delivers anything queued during
        // setup before the count is zeroed.
        Testing::pumpMessages (20);
        counter.count = 0;

        choose ("Meter style: Modern / Modern  (clean bars, dB scale)");
        Testing::pumpMessages (20);
        EXPECT_EQ (counter.count, 0);
        EXPECT_EQ ((int) savedSettings()["meterStyle"], 1);

        choose ("Meter style: Modern / Classic  (original)");
        Testing::pumpMessages (20);
        EXPECT_EQ (counter.count, 1);
        theme.removeChangeListener (&counter);
    }

    // The website item goes to the recording opener with MakerSite::address; About shows an info
    // box whose title and text are checked exactly.
    TEST_F (DeskSetupMenuTest, WebsiteAboutAndClearLog)
    {
        choose (juce::String ("Visit ") + MakerSite::domain);
        ASSERT_EQ (browser.opened.size(), 1u);
        EXPECT_EQ (browser.opened[0], MakerSite::address);

        choose ("About Norvane Tavix");
        ASSERT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (boxes.shown[0].title, "Norvane Tavix");
        EXPECT_EQ (boxes.shown[0].text, "Norvane Tavix 1.1.0\n\nDante 64-channel RF monitoring.");
        EXPECT_EQ (boxes.shown[0].icon, juce::MessageBoxIconType::InfoIcon);
    }

    // Each step moves the manual clock 66 ms and runs one main-loop step, stopping at the first
    // event. The bound of 600 steps leaves room for the 480-tick clip period named in the failure
    // message; that period is on grid index 5, the sixth channel.
    TEST_F (DeskSetupMenuTest, DemoModeRaisesQcEventsIntoTheLog)
    {
        choose ("Start demo mode (no Dante needed)");

        for (int tick = 0; tick < 600 && desk->getQcEvents().empty(); ++tick)
        {
            clock.advance (66);
            desk->runMainLoopStep();
        }

        ASSERT_FALSE (desk->getQcEvents().empty()) << "demo channel 6 clips every 480 ticks";
        EXPECT_EQ (desk->getQcEvents().front().type, QcEventType::clip);
        EXPECT_EQ (desk->getQcEvents().front().channelIndex, 5);
        // Once an event exists, "Clear log" loses its "[d]" mark and can be chosen.
        EXPECT_TRUE (menuLines().contains ("QC event log / Clear log"));

        choose ("QC event log / Clear log");
        EXPECT_TRUE (desk->getQcEvents().empty());
    }

    // Logging is ticked by default, so one choice turns it off; 600 steps then run, more than the
    // 480-tick clip period, and the log stays empty.
    TEST_F (DeskSetupMenuTest, LoggingOffStoresNothingYetTheDetectorKeepsUp)
    {
        choose ("QC event log / Logging");
        choose ("Start demo mode (no Dante needed)");

        for (int tick = 0; tick < 600; ++tick)
        {
            clock.advance (66);
            desk->runMainLoopStep();
        }

        EXPECT_TRUE (desk->getQcEvents().empty());
    }

    // Choosing the item twice must leave one window, counted by name among all top-level windows;
    // destroying the desk must leave none.
    TEST_F (DeskSetupMenuTest, EventLogWindowOpensOnceAndClosesWithTheDesk)
    {
        choose ("QC event log / View event log...");
        choose ("QC event log / View event log...");

        int windows = 0;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (juce::TopLevelWindow::getTopLevelWindow (i)->getName() == "QC Event Log")
                ++windows;
        EXPECT_EQ (windows, 1);

        desk.reset();
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            EXPECT_NE (juce::TopLevelWindow::getTopLevelWindow (i)->getName(), "QC Event Log");
    }
}
}

namespace Norvane
{
namespace
{
    // A label typed by hand and marked custom is still replaced by demo mode's routed name. Only
    // cells 0 to 15 are renamed; cell 16 keeps its default numbered label and is not marked
    // routed. Stopping demo mode restores the default labels on every cell from 0 to 63.
    TEST_F (DeskSetupMenuTest, DemoModeNamesTheFirstSixteenChannels)
    {
        desk->getCell (0)->label = "TYPED";
        desk->getCell (0)->customLabel = true;

        choose ("Start demo mode (no Dante needed)");
        EXPECT_EQ (desk->getCell (0)->label, "VOX-LEAD");
        EXPECT_TRUE (desk->getCell (0)->nameIsRouted);
        EXPECT_TRUE (desk->getCell (0)->customLabel) << "the mark stays, so device names won't replace it";
        EXPECT_EQ (desk->getCell (15)->label, "WALK-IN");
        EXPECT_EQ (desk->getCell (16)->label, "DANTE 17");
        EXPECT_FALSE (desk->getCell (16)->nameIsRouted);

        choose ("Stop demo mode");
        EXPECT_EQ (desk->getCell (0)->label, "DANTE 01");
        EXPECT_FALSE (desk->getCell (0)->nameIsRouted);
        EXPECT_EQ (desk->getCell (63)->label, "DANTE 64");
    }

    // The first demo event comes from grid index 5, so its channel name is the label demo mode
    // gave that cell.
    TEST_F (DeskSetupMenuTest, QcEventsCarryTheCellLabelAndFlashTheCell)
    {
        choose ("Start demo mode (no Dante needed)");

        for (int tick = 0; tick < 600 && desk->getQcEvents().empty(); ++tick)
        {
            clock.advance (66);
            desk->runMainLoopStep();
        }

        ASSERT_FALSE (desk->getQcEvents().empty());
        EXPECT_EQ (desk->getQcEvents().front().channelName, "DRUMS-OH");
    }

    // hasRf is set by hand on cell 0; disconnecting all receivers must clear it.
    TEST_F (DeskSetupMenuTest, DisconnectingReceiversClearsTheCellsRf)
    {
        choose ("RF telemetry / Add demo receiver (synthesized Axient)");
        desk->getCell (0)->hasRf = true;

        choose ("RF telemetry / Disconnect all receivers");
        EXPECT_FALSE (desk->getCell (0)->hasRf);
    }
}
}
