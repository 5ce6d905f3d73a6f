/*
 * Exercises one ChannelCell alone: its default label and flags, ballistics, tap versus
 * double-click timing, context-menu ids, renaming, the flash and RF trending. The fixture builds a
 * 192 by 100 cell for channel index 6 and routes all five hooks into vectors, so a test can
 * compare every report, in order, with one EXPECT_EQ. Time comes from a manual clock whose
 * deferred calls run only when a test advances them.
 */
#include "audio/AudioEngine.h"
#include "grid/CellMenu.h"
#include "grid/ChannelCell.h"
#include "look/ThemeBroadcaster.h"

#include "CellTestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    class ChannelCellTest : public testing::Test
    {
    protected:
        // A right click opens a real menu; none may outlive the test.
        ~ChannelCellTest() override { juce::PopupMenu::dismissAllActiveMenus(); }

        std::unique_ptr<ChannelCell> makeCell (int channel)
        {
            auto made = std::make_unique<ChannelCell> (channel, &engine, &theme);
            made->setSize (192, 100);
            made->onTap = [this] (int ch) { taps.push_back (ch); };
            made->onSolo = [this] (int ch) { solos.push_back (ch); };
            made->onPrepChanged = [this] (int ch, int p) { preps.emplace_back (ch, p); };
            made->onColourChanged = [this] (int ch, juce::uint32 c) { colours.emplace_back (ch, c); };
            made->onReplay = [this] (int ch, int a) { replays.emplace_back (ch, a); };
            return made;
        }

        // Sends only a press at (20, 20) with the chosen button modifier, and no release.
        void press (bool right = false)
        {
            cell->mouseDown (Testing::makeMouseEvent (*cell, { 20.0f, 20.0f },
                                                      right ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)
                                                            : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
        }

        Testing::ManualClock clock;
        Testing::ClockedDelayedCalls delayed { clock };
        AudioEngine engine;
        ThemeBroadcaster theme;

        std::vector<int> taps, solos;
        std::vector<std::pair<int, int>> preps, replays;
        std::vector<std::pair<int, juce::uint32>> colours;

        // Declared last, so it is built after the engine, theme and vectors it refers to.
        std::unique_ptr<ChannelCell> cell = makeCell (6);
    };

    TEST_F (ChannelCellTest, StartsWithTheDefaultLabelAndNothingSet)
    {
        // Labels count from one with two digits: index 0 reads DANTE 01 and index 63 reads DANTE
        // 64.
        EXPECT_EQ (makeCell (0)->label, "DANTE 01");
        EXPECT_EQ (makeCell (63)->label, "DANTE 64");
        EXPECT_EQ (cell->sizeMode, 0);
        EXPECT_FALSE (cell->listening || cell->nameIsRouted || cell->customLabel || cell->hasRf);
        EXPECT_EQ (cell->ballistics.displayPeakDb, -120.0f);
    }

    TEST_F (ChannelCellTest, BallisticsFollowTheCellsOwnChannel)
    {
        // Index 7 is set to -3 dB, so a peak near 0 after the step shows the cell reads only index
        // 6.
        engine.meters[6].peakDb = 0.0f;
        engine.meters[6].rmsDb = 0.0f;
        engine.meters[7].peakDb = -3.0f;

        // After one step the peak is within 0.002 dB of its 0 dB input, while the RMS display has
        // reached only about -107 dB.
        cell->stepBallistics (5000.0);
        EXPECT_NEAR (cell->ballistics.displayPeakDb, -0.0018f, 1.0e-4f);
        EXPECT_NEAR (cell->ballistics.displayRmsDb, -120.0f * 0.8948f, 0.05f);
    }

    //==============================================================================
    struct Click { juce::int64 atMs; bool right = false; };

    struct ClickCase
    {
        const char* name;
        std::vector<Click> clicks;
        std::vector<juce::int64> expectedTapTimes;   // when each tap arrives
        int expectedSolos;
    };

    class CellClickTest : public ChannelCellTest, public testing::WithParamInterface<ClickCase> {};

    TEST_P (CellClickTest, TellsTapsFromDoubleClicks)
    {
        std::vector<juce::int64> tapTimes;
        const auto start = clock.monotonic;
        cell->onTap = [&] (int ch) { EXPECT_EQ (ch, 6); tapTimes.push_back (clock.monotonic - start); };

        for (const auto& click : GetParam().clicks)
        {
            // Deferred calls due before this press run first, so an earlier tap whose time has
            // come fires before the press.
            delayed.advanceTo (click.atMs);
            press (click.right);
        }

        delayed.advanceTo (5000);

        EXPECT_EQ (tapTimes, GetParam().expectedTapTimes);
        EXPECT_EQ ((int) solos.size(), GetParam().expectedSolos);
    }

    // A lone press taps 310 ms later. A second press at 200 or 299 ms solos with no tap. One at
    // 305 ms cancels the pending tap and taps itself at 305 + 310 = 615. At 400 the first tap has
    // already fired, so taps come at 310 and 710. Of presses at 0, 100 and 200, the first two solo
    // and the third taps at 510. A right press never taps, and it does not stop the left presses
    // around it from soloing.
    INSTANTIATE_TEST_SUITE_P (Timing, CellClickTest, testing::Values (
        ClickCase { "single", { { 0 } }, { 310 }, 0 },
        ClickCase { "twoAt200", { { 0 }, { 200 } }, {}, 1 },
        ClickCase { "twoAt299", { { 0 }, { 299 } }, {}, 1 },
        ClickCase { "twoAt305", { { 0 }, { 305 } }, { 615 }, 0 },
        ClickCase { "twoAt400", { { 0 }, { 400 } }, { 310, 710 }, 0 },
        ClickCase { "threeAt100", { { 0 }, { 100 }, { 200 } }, { 510 }, 1 },
        ClickCase { "fourAt100", { { 0 }, { 100 }, { 200 }, { 300 } }, {}, 2 },
        ClickCase { "rightClickInBetween", { { 0 }, { 100, true }, { 200 } }, {}, 1 },
        ClickCase { "rightClickAlone", { { 0, true } }, {}, 0 }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST_F (ChannelCellTest, TheTapIsAskedForThreeHundredAndTenMillisecondsLater)
    {
        press();
        EXPECT_EQ (delayed.delays, std::vector<int> { 310 });
    }

    TEST_F (ChannelCellTest, ADeferredTapForADeletedCellDoesNothing)
    {
        // The tap is still queued when the cell is destroyed, and running it later must not call
        // the hook.
        press();
        cell.reset();
        delayed.advanceTo (1000);
        EXPECT_TRUE (taps.empty());
    }

    //==============================================================================
    struct MenuCase
    {
        int id;
        int expectedPrep;
        juce::uint32 expectedColour;
        std::vector<std::pair<int, int>> expectedPrepHooks, expectedReplayHooks;
        std::vector<std::pair<int, juce::uint32>> expectedColourHooks;
    };

    class CellMenuResultTest : public ChannelCellTest, public testing::WithParamInterface<MenuCase> {};

    TEST_P (CellMenuResultTest, UpdatesItselfAndReportsThroughItsHooks)
    {
        // Known starting values let the ids that change nothing be checked.
        cell->prep = 1;
        cell->colour = 0xff7ab7e6;
        cell->handleMenuResult (GetParam().id);

        EXPECT_EQ (cell->prep, GetParam().expectedPrep);
        EXPECT_EQ (cell->colour, GetParam().expectedColour);
        EXPECT_EQ (preps, GetParam().expectedPrepHooks);
        EXPECT_EQ (colours, GetParam().expectedColourHooks);
        EXPECT_EQ (replays, GetParam().expectedReplayHooks);
    }

    // Ids 12 and 14 set and report prep 2 and 0. Id 21 sets and reports a colour, and 20 clears it
    // to 0. Ids 30 to 32 report a replay with 0 to 2 and leave both fields alone. Ids 0 and 99 do
    // nothing.
    INSTANTIATE_TEST_SUITE_P (Ids, CellMenuResultTest, testing::Values (
        MenuCase { 12, 2, 0xff7ab7e6, { { 6, 2 } }, {}, {} },
        MenuCase { 14, 0, 0xff7ab7e6, { { 6, 0 } }, {}, {} },
        MenuCase { 21, 1, 0xffe85040, {}, {}, { { 6, 0xffe85040 } } },
        MenuCase { 20, 1, 0, {}, {}, { { 6, 0 } } },
        MenuCase { 30, 1, 0xff7ab7e6, {}, { { 6, 0 } }, {} },
        MenuCase { 31, 1, 0xff7ab7e6, {}, { { 6, 1 } }, {} },
        MenuCase { 32, 1, 0xff7ab7e6, {}, { { 6, 2 } }, {} },
        MenuCase { 0, 1, 0xff7ab7e6, {}, {}, {} },
        MenuCase { 99, 1, 0xff7ab7e6, {}, {}, {} }));

    TEST_F (ChannelCellTest, EmptyHooksAreSkipped)
    {
        // With no hooks assigned the results still change the cell: id 13 gives prep 3 and id 22
        // gives the colour checked below.
        ChannelCell bare (3, &engine, &theme);
        bare.handleMenuResult (13);
        bare.handleMenuResult (22);
        bare.handleMenuResult (31);
        EXPECT_EQ (bare.prep, 3);
        EXPECT_EQ (bare.colour, 0xffff8c1au);
    }

    // The true argument makes the iterator search submenus too.
    bool menuHasId (const juce::PopupMenu& menu, int id)
    {
        juce::PopupMenu::MenuItemIterator it (menu, true);
        while (it.next())
            if (it.getItem().itemID == id)
                return true;
        return false;
    }

    TEST_F (ChannelCellTest, TheReplayItemsFollowTheEnginesRecorders)
    {
        EXPECT_TRUE (menuHasId (cell->createContextMenu(), CellMenu::Id::startReplay));

        // A running replay on index 6 swaps the start item for the open item on that cell only,
        // while index 7 still offers start.
        ASSERT_TRUE (engine.startReplay (6));
        EXPECT_TRUE (menuHasId (cell->createContextMenu(), CellMenu::Id::openReplay));
        EXPECT_FALSE (menuHasId (cell->createContextMenu(), CellMenu::Id::startReplay));
        EXPECT_TRUE (menuHasId (makeCell (7)->createContextMenu(), CellMenu::Id::startReplay));

        engine.stopReplay (6);
        EXPECT_TRUE (menuHasId (cell->createContextMenu(), CellMenu::Id::startReplay)) << "a stopped slot is not recording";
    }

    //==============================================================================
    struct RenameCase { int result; const char* entered; const char* expectedLabel; bool expectedFlags; };

    class CellRenameTest : public ChannelCellTest, public testing::WithParamInterface<RenameCase> {};

    TEST_P (CellRenameTest, StoresATrimmedNameAndMarksItAsTheUsers)
    {
        cell->applyRenameResult (GetParam().result, GetParam().entered);
        EXPECT_EQ (cell->label, juce::String (GetParam().expectedLabel));
        EXPECT_EQ (cell->customLabel, GetParam().expectedFlags);
        EXPECT_EQ (cell->nameIsRouted, GetParam().expectedFlags);
    }

    // A blank entry or a result of 0 leaves index 6's default label, DANTE 07, with both flags
    // clear.
    INSTANTIATE_TEST_SUITE_P (Results, CellRenameTest, testing::Values (
        RenameCase { 1, "  Lead Vox  ", "Lead Vox", true },
        RenameCase { 1, "   ", "DANTE 07", false },
        RenameCase { 0, "Kick", "DANTE 07", false }));

    juce::AlertWindow* currentRenameDialog()
    {
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    TEST_F (ChannelCellTest, TheRenameDialogShowsTheLabelAndRenamesOnOk)
    {
        cell->label = "Old";
        // The title counts from one, and the name field starts from the current label.
        cell->handleMenuResult (CellMenu::Id::rename);

        auto* dialog = currentRenameDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Rename channel 7");
        EXPECT_EQ (dialog->getTextEditorContents ("name"), "Old");

        dialog->getTextEditor ("name")->setText ("  Bass DI ");
        // Exit code 1 is taken as OK; pumping messages delivers it, and the cell trims the text.
        dialog->exitModalState (1);
        Testing::pumpMessages (30);

        EXPECT_EQ (cell->label, "Bass DI");
        EXPECT_TRUE (cell->customLabel);
        EXPECT_EQ (currentRenameDialog(), nullptr);
    }

    TEST_F (ChannelCellTest, ARenameDialogOutlivingItsCellChangesNothing)
    {
        cell->showRenameDialog();
        auto* dialog = currentRenameDialog();
        ASSERT_NE (dialog, nullptr);

        // The cell dies while its dialog is modal; ending the dialog afterwards must leave no
        // dialog and change nothing.
        cell.reset();
        dialog->exitModalState (1);
        Testing::pumpMessages (30);
        EXPECT_EQ (currentRenameDialog(), nullptr);
    }

    //==============================================================================
    TEST_F (ChannelCellTest, AFlashFadesOutAndTheFirstPaintAfterItEndsIt)
    {
        // The flash paints at full alpha at once and at half alpha 350 ms later.
        cell->flash (juce::Colours::red);
        EXPECT_FLOAT_EQ (cell->makePaintInput().flashAlpha.value_or (-1.0f), 1.0f);

        clock.advance (350);
        EXPECT_FLOAT_EQ (cell->makePaintInput().flashAlpha.value_or (-1.0f), 0.5f);

        // At 700 ms the flash is still flagged; only a paint, forced here by
        // createComponentSnapshot, clears it.
        clock.advance (350);
        EXPECT_TRUE (cell->isFlashing());
        juce::ignoreUnused (cell->createComponentSnapshot (cell->getLocalBounds()));
        EXPECT_FALSE (cell->isFlashing());
    }

    TEST_F (ChannelCellTest, AFlashWhoseClockRanBackEndsInsteadOfSticking)
    {
        cell->flash (juce::Colours::red);
        // A clock behind the flash's start yields no alpha, and the next paint ends the flash.
        clock.monotonic -= 10;
        EXPECT_FALSE (cell->makePaintInput().flashAlpha.has_value());
        juce::ignoreUnused (cell->createComponentSnapshot (cell->getLocalBounds()));
        EXPECT_FALSE (cell->isFlashing());
    }

    TEST_F (ChannelCellTest, TelemetryIsKeptAndTrendedEveryTwoAndAHalfSeconds)
    {
        RfChannelTelemetry t;
        t.rfLedsA = 0b111;
        t.batteryBars = 2;

        cell->setRfStatus (t);
        // A report 2499 ms later replaces the kept copy but adds no trend sample; one at 2500 ms
        // does add one.
        clock.advance (2499);
        t.batteryBars = 1;
        cell->setRfStatus (t);

        EXPECT_TRUE (cell->hasRf);
        EXPECT_EQ (cell->rf.batteryBars, 1) << "the copy is always the newest";
        ASSERT_EQ (cell->history.historyCount, 1);
        // The sample keeps the first report's values: 0.6 for three rfLedsA bits and 0.4 for two
        // battery bars.
        EXPECT_FLOAT_EQ (cell->history.rfHistory[0], 0.6f);
        EXPECT_FLOAT_EQ (cell->history.battHistory[0], 0.4f);

        clock.advance (1);
        cell->setRfStatus (t);
        EXPECT_EQ (cell->history.historyCount, 2);
    }
}
}
