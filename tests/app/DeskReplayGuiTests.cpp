/*
 * Checks how the desk answers replay requests from its cells. The tests cover which channels the
 * audio engine records, which single replay window is shown for which channel, and when the
 * all-slots-busy warning box appears. A table of request sequences runs through one parameterized
 * test. Other tests use a cell's onReplay callback, the Escape key on the window's peer, and the
 * desk's destruction. The fixture removes the settings file before building the desk and again
 * after destroying it, and the menu-look subclass hosts the desk in a visible window so its popup
 * menus can open.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "audio/ReplayView.h"
#include "look/DeskLookAndFeel.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "support/MenuPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    // Action codes given as the second argument to handleReplayRequest and to a cell's onReplay.
    constexpr int stop = 0, start = 1, open = 2;

    juce::File settingsFile()
    {
        return PlatformFolders::applicationData().getChildFile ("Norvane/TAVIX/settings.json");
    }

    /** The replay windows on the screen, by title. */
    juce::StringArray replayWindowsShown()
    {
        juce::StringArray titles;
        auto& desktop = juce::Desktop::getInstance();

        // Only visible DialogWindows whose title starts with "Instant Replay" are collected, in
        // desktop order.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i));
                window != nullptr && window->isVisible() && window->getName().startsWith ("Instant Replay"))
                titles.add (window->getName());

        return titles;
    }

    juce::String replayTitle (int channel)
    {
        // The title counts channels from 1, so channel index 4 appears as "CH 5".
        return juce::String::fromUTF8 ("Instant Replay \xe2\x80\x94 CH ") + juce::String (channel + 1);
    }

    class DeskReplayTest : public testing::Test
    {
    protected:
        // Menus are dismissed before the desk goes, so none outlives it. Pumping then lets
        // deferred deletions finish before the settings file is removed.
        ~DeskReplayTest() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            desk.reset();
            Testing::pumpMessages (30);
            settingsFile().deleteFile();
        }

        std::vector<int> recordingChannels() const
        {
            std::vector<int> recording;
            // Walks all 64 channels in ascending order, so the expected lists in the table are
            // ascending too.
            for (int ch = 0; ch < 64; ++ch)
                if (engine.isRecordingReplay (ch))
                    recording.push_back (ch);
            return recording;
        }

        ReplayView* shownView() const
        {
            auto* window = desk->getReplayWindow();
            return window != nullptr ? dynamic_cast<ReplayView*> (window->getContentComponent()) : nullptr;
        }

        // Declared before the desk, so the settings file is already gone when the desk is
        // constructed, since members initialize in declaration order.
        bool removedSettings = settingsFile().deleteFile();
        Testing::RecordingMessageBoxes boxes;
        AudioEngine engine;
        ThemeBroadcaster theme;
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (&engine, &theme);
    };

    //==============================================================================
    struct RequestCase
    {
        const char* name;
        std::vector<std::pair<int, int>> requests;   // channel, action
        // Channels the engine should be recording afterwards, ascending.
        std::vector<int> recording;
        int windowChannel;                             // -1: no replay window
        // Whether exactly one warning box is expected.
        bool warned;
    };

    class DeskReplayRequestTest : public DeskReplayTest, public testing::WithParamInterface<RequestCase> {};

    TEST_P (DeskReplayRequestTest, StartsStopsAndOpensAsTheCellAsks)
    {
        const auto& c = GetParam();

        // Requests go in order, so a later request can take the window from an earlier one.
        for (auto [channel, action] : c.requests)
            desk->handleReplayRequest (channel, action);

        // Pumping lets any window opening or closing posted to the message loop settle before the
        // checks.
        Testing::pumpMessages (50);

        EXPECT_EQ (recordingChannels(), c.recording);

        if (c.windowChannel < 0)
        {
            EXPECT_EQ (desk->getReplayWindow(), nullptr);
            EXPECT_TRUE (replayWindowsShown().isEmpty());
        }
        else
        {
            EXPECT_EQ (replayWindowsShown(), juce::StringArray (replayTitle (c.windowChannel))) << "one replay window at a time";
            ASSERT_NE (shownView(), nullptr);
            EXPECT_EQ (shownView()->getChannelIndex(), c.windowChannel);
            EXPECT_EQ (shownView()->getChannelName(), desk->getCell (c.windowChannel)->label);
            EXPECT_FALSE (desk->getReplayWindow()->isCurrentlyModal()) << "the desk stays usable beside it";
        }

        if (! c.warned)
        {
            EXPECT_TRUE (boxes.shown.empty());
            return;
        }

        ASSERT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (boxes.shown[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (boxes.shown[0].title, "Instant Replay");
        EXPECT_EQ (boxes.shown[0].text, "All 8 replay slots are recording. Stop replay on another channel first (right-click it).");
    }

    // Fills all eight slots on channels 0 to 7, then appends one more request.
    std::vector<std::pair<int, int>> startEightThen (std::pair<int, int> last)
    {
        std::vector<std::pair<int, int>> requests;
        for (int ch = 0; ch < 8; ++ch)
            requests.emplace_back (ch, start);
        requests.push_back (last);
        return requests;
    }

    // In startReplacesTheOpenWindow both channels keep recording while the window moves to 7.
    // stopKeepsTheOpenWindow ends recording yet leaves 5 shown. Opening a silent channel still
    // shows its window. The ninth start, on channel 8, raises the warning and leaves the window on
    // 7, the last start that succeeded.
    INSTANTIATE_TEST_SUITE_P (Requests, DeskReplayRequestTest, testing::Values (
        RequestCase { "startOpens", { { 5, start } }, { 5 }, 5, false },
        RequestCase { "startReplacesTheOpenWindow", { { 5, start }, { 7, start } }, { 5, 7 }, 7, false },
        RequestCase { "stopKeepsTheOpenWindow", { { 5, start }, { 5, stop } }, {}, 5, false },
        RequestCase { "openOnASilentChannel", { { 3, open } }, {}, 3, false },
        RequestCase { "openRecordingChannelReplacesAnother", { { 2, start }, { 9, open } }, { 2 }, 9, false },
        RequestCase { "stopOfASilentChannelDoesNothing", { { 9, stop } }, {}, -1, false },
        RequestCase { "ninthStartWarnsAndOpensNothing", startEightThen ({ 8, start }), { 0, 1, 2, 3, 4, 5, 6, 7 }, 7, true }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================
    TEST_F (DeskReplayTest, TheCellsReplayCommandsReachTheDesk)
    {
        auto* cell = desk->getCell (12);
        ASSERT_NE (cell, nullptr);
        ASSERT_TRUE (cell->onReplay != nullptr);

        // The cell's callback starts recording and opens the window at once, with no message
        // pumping.
        cell->onReplay (12, start);
        EXPECT_TRUE (engine.isRecordingReplay (12));
        ASSERT_NE (shownView(), nullptr);
        EXPECT_EQ (shownView()->getChannelIndex(), 12);

        cell->onReplay (12, stop);
        EXPECT_FALSE (engine.isRecordingReplay (12));
        shownView()->refresh();
        EXPECT_EQ (shownView()->getRecordedSamples(), 0) << "the open window shows the empty state";
    }

    TEST_F (DeskReplayTest, EscapeClosesTheWindowAndOpenBringsANewOne)
    {
        desk->handleReplayRequest (4, start);
        juce::Component::SafePointer<juce::DialogWindow> first (desk->getReplayWindow());
        ASSERT_NE (first, nullptr);

        // Key presses go through the window's peer, so the window must be on screen to have one.
        ASSERT_NE (first->getPeer(), nullptr);
        first->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        // The window is deleted on a later turn of the message loop, so the test waits for the
        // SafePointer to clear.
        EXPECT_TRUE (Testing::pumpMessagesUntil ([&first] { return first == nullptr; }));
        EXPECT_EQ (desk->getReplayWindow(), nullptr);

        // open then builds a new window for the same channel.
        desk->handleReplayRequest (4, open);
        EXPECT_EQ (replayWindowsShown(), juce::StringArray (replayTitle (4)));
    }

    TEST_F (DeskReplayTest, TheDeskTakesItsReplayWindowAlong)
    {
        desk->handleReplayRequest (1, start);
        juce::Component::SafePointer<juce::DialogWindow> window (desk->getReplayWindow());
        ASSERT_NE (window, nullptr);

        // Destroying the desk deletes its replay window, which the SafePointer shows by turning
        // null.
        desk.reset();
        EXPECT_EQ (window, nullptr);
    }

    //==============================================================================
    /** Menus open from the desk in its look: its face and its palette. */
    class DeskMenuLookTest : public DeskReplayTest
    {
    protected:
        DeskMenuLookTest()
        {
            // Menus opened from the desk need it on screen, so it becomes non-owned content of a
            // visible window.
            window.setContentNonOwned (desk.get(), true);
            window.setVisible (true);
        }

        ~DeskMenuLookTest() override
        {
            // This destructor runs before the base one resets the desk, so the desk is detached
            // while the window still exists.
            juce::PopupMenu::dismissAllActiveMenus();
            window.clearContentComponent();
        }

        void expectDeskLook (const ThemePalette& palette)
        {
            // A menu may appear a turn of the message loop after it is asked for, so the check
            // waits for one.
            ASSERT_TRUE (Testing::pumpMessagesUntil ([] { return Testing::shownMenuWindow() != nullptr; }));
            auto* menu = Testing::shownMenuWindow();
            ASSERT_NE (menu, nullptr);
            EXPECT_NE (dynamic_cast<DeskLookAndFeel*> (&menu->getLookAndFeel()), nullptr);
            EXPECT_EQ (menu->findColour (juce::PopupMenu::backgroundColourId), palette[PaletteRole::panelBackground]);
            EXPECT_EQ (menu->findColour (juce::PopupMenu::textColourId), palette[PaletteRole::primaryText]);
            // Dismissing and pumping leave no menu for the next call to mistake for its own.
            juce::PopupMenu::dismissAllActiveMenus();
            Testing::pumpMessages (30);
        }

        void rightClickCell (int channel)
        {
            auto* cell = desk->getCell (channel);
            // A right-button mouseDown 20 pixels into the cell is what opens the cell's menu.
            cell->mouseDown (Testing::makeMouseEvent (*cell, { 20.0f, 20.0f },
                                                      juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        }

        juce::DocumentWindow window { "desk", juce::Colours::black, 0 };
    };

    TEST_F (DeskMenuLookTest, SetupAndCellMenusFollowTheTheme)
    {
        desk->showSetupMenu();
        // Before any toggle the desk uses the dark palette.
        expectDeskLook (darkPalette);

        rightClickCell (3);
        expectDeskLook (darkPalette);

        // The desk takes the theme from its change message.
        desk->toggleTheme();
        ASSERT_TRUE (Testing::pumpMessagesUntil ([this]
        {
            return desk->findColour (juce::PopupMenu::backgroundColourId) == lightPalette[PaletteRole::panelBackground];
        }));

        // Both kinds of menu are opened again after the change, so each must read the new palette.
        desk->showSetupMenu();
        expectDeskLook (lightPalette);

        rightClickCell (3);
        expectDeskLook (lightPalette);
    }
}
}
