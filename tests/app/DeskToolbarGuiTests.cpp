/*
 * Drives the desk's toolbar buttons through the message loop. Buttons are found by component name
 * among the desk's direct children, and triggerClick is followed by message pumping because the
 * click is delivered asynchronously. The tests cover the theme toggle, a parameterised table of
 * view-mode transitions (grid, eight-channel pages, solo), the mute button that depends on a
 * channel being heard, and the peak hold toggle.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    class DeskToolbarTest : public testing::Test
    {
    protected:
        juce::TextButton& button (const juce::String& name)
        {
            for (auto* child : desk.getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getName() == name)
                    return *b;

            // Throwing makes a missing button fail the test with its name, rather than returning a
            // dangling reference.
            throw std::runtime_error ("no button " + name.toStdString());
        }

        /** A click as the user makes it: JUCE delivers it through the message loop. */
        void click (const juce::String& name)
        {
            button (name).triggerClick();
            Testing::pumpMessages (15);
        }

        // Lists the view buttons that are toggled on, comma-joined, so a step can expect exactly
        // one of them.
        juce::String viewButtonsOn()
        {
            juce::StringArray on;
            for (auto* name : { "64 CH", "8 CH", "SOLO" })
                if (button (name).getToggleState())
                    on.add (name);
            return on.joinIntoString (",");
        }

        AudioEngine engine;
        ThemeBroadcaster theme;
        // Declared after the engine and theme, so both exist when the desk is constructed with
        // their addresses.
        MainComponent desk { &engine, &theme };
    };

    // The button keeps its name "DARK" while its text switches to the theme in use, so it is found
    // by name in both states. The SOLO colour must still equal the dark palette's chip fill after
    // the switch to the light theme.
    TEST_F (DeskToolbarTest, ThemeButtonNamesTheThemeInUseAndTogglesBack)
    {
        click ("DARK");
        EXPECT_EQ (theme.lightMode, 1);
        EXPECT_EQ (button ("DARK").getButtonText(), "LIGHT");
        EXPECT_EQ (button ("SOLO").findColour (juce::TextButton::buttonColourId), darkPalette[PaletteRole::chipFill])
            << "buttons keep readable colours in the light theme";

        click ("DARK");
        EXPECT_EQ (theme.lightMode, 0);
        EXPECT_EQ (button ("DARK").getButtonText(), "DARK");
    }

    // command is a button name or "solo-cell N". The expected mode is 0 for the grid, 1 for pages
    // and 2 for solo, as the table below uses them; the index is the page or soloed channel.
    struct ViewStep
    {
        const char* command;
        int expectedMode, expectedIndex;
        const char* expectedOn;
    };

    struct ViewCase
    {
        const char* name;
        std::vector<ViewStep> steps;
    };

    class DeskViewModeTest : public DeskToolbarTest, public testing::WithParamInterface<ViewCase> {};

    TEST_P (DeskViewModeTest, FollowsTheTransitionTable)
    {
        for (const auto& step : GetParam().steps)
        {
            const juce::String command (step.command);

            // Solo is entered on a given channel by calling soloChannel with the number after the
            // space, since no button names a channel.
            if (command.startsWith ("solo-cell "))
                desk.soloChannel (command.fromFirstOccurrenceOf (" ", false, false).getIntValue());
            else
                click (command);

            EXPECT_EQ (desk.getViewMode(), step.expectedMode) << "after " << step.command;
            EXPECT_EQ (desk.getPageOrSoloIndex(), step.expectedIndex) << "after " << step.command;
            EXPECT_EQ (viewButtonsOn(), juce::String (step.expectedOn)) << "after " << step.command;
            // The "<" button shows only outside the grid view.
            EXPECT_EQ (button ("<").isVisible(), step.expectedMode != 0) << "after " << step.command;
        }
    }

    // Eight pages wrap 0 to 7 and solo wraps over 64 channels. A solo index of 40 becomes page 7
    // when switching to pages. A page index of 3 becomes channel 3 when switching to solo. The
    // grid resets the index to 0. The last argument names each case after its name field.
    INSTANTIATE_TEST_SUITE_P (Transitions, DeskViewModeTest, testing::Values (
        ViewCase { "gridTwiceStaysOn", { { "64 CH", 0, 0, "64 CH" }, { "64 CH", 0, 0, "64 CH" } } },
        ViewCase { "pagesWrap", { { "8 CH", 1, 0, "8 CH" }, { "<", 1, 7, "8 CH" }, { ">", 1, 0, "8 CH" }, { ">", 1, 1, "8 CH" } } },
        ViewCase { "soloWrapsOver64", { { "SOLO", 2, 0, "SOLO" }, { "<", 2, 63, "SOLO" }, { ">", 2, 0, "SOLO" } } },
        ViewCase { "soloIndexBecomesClampedPage", { { "solo-cell 40", 2, 40, "SOLO" }, { "8 CH", 1, 7, "8 CH" } } },
        ViewCase { "pageIndexBecomesChannel", { { "8 CH", 1, 0, "8 CH" }, { ">", 1, 1, "8 CH" }, { ">", 1, 2, "8 CH" },
                                                 { ">", 1, 3, "8 CH" }, { "SOLO", 2, 3, "SOLO" } } },
        ViewCase { "gridResetsTheIndex", { { "solo-cell 12", 2, 12, "SOLO" }, { "64 CH", 0, 0, "64 CH" } } },
        ViewCase { "soloAgainKeepsSoloOn", { { "SOLO", 2, 0, "SOLO" }, { "SOLO", 2, 0, "SOLO" } } }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    // Until a channel is heard, the button reads "MUTED" and is disabled. Clicking it after
    // listenToChannel (11) sets the engine's listen channel to -1 and its gain target to 0, and
    // returns the button to the disabled state.
    TEST_F (DeskToolbarTest, MuteIsDisabledUntilSomethingIsHeard)
    {
        EXPECT_EQ (button ("MUTE").getButtonText(), "MUTED");
        EXPECT_FALSE (button ("MUTE").isEnabled());

        desk.listenToChannel (11);
        Testing::pumpMessages (20);
        EXPECT_EQ (button ("MUTE").getButtonText(), "MUTE");
        EXPECT_TRUE (button ("MUTE").isEnabled());

        click ("MUTE");
        EXPECT_EQ (engine.listenChannel.load(), -1);
        EXPECT_EQ (engine.listenGainTarget.load(), 0.0f);
        EXPECT_EQ (button ("MUTE").getButtonText(), "MUTED");
        EXPECT_FALSE (button ("MUTE").isEnabled());
    }

    // Peak hold starts on, and each click flips the button's toggle state.
    TEST_F (DeskToolbarTest, PeakHoldMirrorsItsButton)
    {
        EXPECT_TRUE (button ("PEAK HOLD").getToggleState());
        click ("PEAK HOLD");
        EXPECT_FALSE (button ("PEAK HOLD").getToggleState());
        click ("PEAK HOLD");
        EXPECT_TRUE (button ("PEAK HOLD").getToggleState());
    }
}
}
