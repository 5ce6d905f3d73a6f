/*
 * These tests check how the desk connects to its phone server. A fixture builds a MainComponent on
 * a real AudioEngine and ThemeBroadcaster, records message boxes instead of showing them, and
 * fixes the local address list. The first test sets engine fields and calls the server's hooks to
 * check what the snapshot and callbacks pass between the server and the engine. The second test
 * walks togglePhoneListen through a busy port, a start, a repeated start, a stop and a restart.
 * Each step of that test depends on the server and window state the step before it left.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "phone/PhoneConnectComponent.h"

#include "support/MenuPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    class DeskPhoneTest : public testing::Test
    {
    protected:
        Testing::RecordingMessageBoxes boxes;
        Testing::FixedLocalAddresses addresses;
        AudioEngine engine;
        ThemeBroadcaster theme;
        // Declared last, so it is built after, and destroyed before, the engine, theme and test
        // doubles it holds pointers to.
        MainComponent desk { &engine, &theme };

        // Yields "(no panel)" when the window is missing or holds other content, so an equality
        // check fails with a readable value rather than dereferencing null.
        juce::String connectPanelCode() const
        {
            auto* window = desk.getPhoneListenWindow();
            auto* panel = window != nullptr ? dynamic_cast<PhoneConnectComponent*> (window->getContentComponent()) : nullptr;
            return panel != nullptr ? panel->getPairingCode() : juce::String ("(no panel)");
        }

        bool chatItemEnabled()
        {
            // The iterator and the item keep references into the menu: it must outlive both.
            const auto menu = desk.buildSetupMenu();

            if (const auto* item = Testing::findMenuItem (menu, "Chat / paging window..."))
                return item->isEnabled;

            // ADD_FAILURE rather than an ASSERT, because gtest's fatal assertions only compile in
            // functions returning void.
            ADD_FAILURE() << "no chat item";
            return false;
        }
    };

    TEST_F (DeskPhoneTest, HooksReachTheEngineAndTheSnapshot)
    {
        auto& server = desk.getPhoneServer();

        // With the default meter mode the snapshot takes the peak value, so -12 is read back
        // rather than the RMS value of -20.
        engine.meters[3].peakDb = -12.0f;
        engine.meters[3].rmsDb = -20.0f;
        desk.updatePhoneSnapshot();
        EXPECT_EQ (server.getLevels()[3], -12.0f);
        // The name list has one entry per channel, 64 in all, whether or not any meter was set.
        EXPECT_EQ (server.getChannelNames().size(), 64);

        // Mode 1 switches the snapshot to RMS, so the same channel now reads -20.
        engine.meterMode = 1;
        desk.updatePhoneSnapshot();
        EXPECT_EQ (server.getLevels()[3], -20.0f);

        server.onListenChannel (9);
        EXPECT_EQ (engine.phoneChannel.load(), 9);
        // Valid channels are 0 to 63, so 64 is ignored and 9 stays; -1 is then accepted and stored
        // as given.
        server.onListenChannel (64);
        EXPECT_EQ (engine.phoneChannel.load(), 9) << "out-of-range channels leave the phone channel";
        server.onListenChannel (-1);
        EXPECT_EQ (engine.phoneChannel.load(), -1);

        float samples[8] {};
        // readAudio returns the number of samples copied; no audio device has run, so nothing is
        // queued.
        EXPECT_EQ (server.readAudio (samples, 8), 0) << "nothing queued without a device";

        engine.sampleRate = 48000.0;
        // The server reports the engine's current rate, so a change to the engine's field shows up
        // without any call to the desk.
        EXPECT_EQ (server.getSampleRate(), 48000.0);
    }

    // One test on the desk's fixed port, so parallel test processes never race for it.
    TEST_F (DeskPhoneTest, ToggleReportsABusyPortThenStartsAndStops)
    {
        {
            // The squatter holds the port only for this block; leaving the block closes it, so the
            // next start can bind.
            juce::StreamingSocket squatter;
            // If the port can't be taken here, the busy-port case can't be staged, so the test is
            // skipped rather than failed.
            if (! squatter.createListener (PhoneListenServer::defaultPort))
                GTEST_SKIP() << "the desk's port is taken on this machine";

            desk.togglePhoneListen (false);
            EXPECT_FALSE (desk.getPhoneServer().isRunning());
            ASSERT_EQ (boxes.shown.size(), 1u);
            EXPECT_EQ (boxes.shown[0].icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (boxes.shown[0].title, "Phone Listen");
            EXPECT_EQ (boxes.shown[0].text, "Couldn't start the server (port 8732 may be in use). Try again or restart the app.");
        }

        EXPECT_EQ (desk.getPhoneListenWindow(), nullptr) << "no connect window after a failed start";

        // With the squatter gone the start succeeds and shows no further box, so the count stays
        // at one.
        desk.togglePhoneListen (false);
        EXPECT_TRUE (desk.getPhoneServer().isRunning());
        EXPECT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (connectPanelCode(), desk.getPhoneServer().getPairingCode()) << "a start opens the connect window";

        auto* window = desk.getPhoneListenWindow();
        auto* firstPanel = window->getContentComponent();
        desk.togglePhoneListen (false);   // a second menu built before the start
        EXPECT_EQ (desk.getPhoneListenWindow(), window);
        EXPECT_EQ (window->getContentComponent(), firstPanel) << "already running: only brought to the front";
        EXPECT_TRUE (chatItemEnabled());

        // One main-loop step lets the desk's timer run and refresh the server's snapshot.
        desk.runMainLoopStep();
        EXPECT_EQ (desk.getPhoneServer().getChannelNames().size(), 64) << "the timer keeps the snapshot fresh";

        // true stops the server; the open window is kept, and the chat item turns disabled.
        desk.togglePhoneListen (true);
        EXPECT_FALSE (desk.getPhoneServer().isRunning());
        EXPECT_EQ (desk.getPhoneListenWindow(), window) << "stopping leaves the window open";
        EXPECT_FALSE (chatItemEnabled());

        // A new start draws a new code: the open window is rebuilt to show it.
        desk.togglePhoneListen (false);
        // Fatal, because the checks below compare the panel with the running server's pairing
        // code.
        ASSERT_TRUE (desk.getPhoneServer().isRunning());
        EXPECT_EQ (desk.getPhoneListenWindow(), window);
        EXPECT_NE (window->getContentComponent(), firstPanel);
        EXPECT_EQ (connectPanelCode(), desk.getPhoneServer().getPairingCode());
        // Stops the server so the port is free before the fixture is torn down.
        desk.togglePhoneListen (true);
    }
}
}
