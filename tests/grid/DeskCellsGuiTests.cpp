/*
 * Checks how MainComponent hosts its 64 ChannelCells: their order under the controls, their layout
 * in each view, and listening and solo driven by cell presses. It also checks that prep and colour
 * survive rebuilt cells and a new desk. Tests press cells directly and advance a manual clock to
 * fire deferred taps. They read results from cell flags, visibility and bounds, and from the
 * engine's listen channel. The fixture removes the settings file before and after each test, so
 * saved choices reach only the test that made them.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "grid/CellMenu.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "CellTestSupport.h"
#include "MeterTestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    juce::File settingsFile()
    {
        return PlatformFolders::applicationData().getChildFile ("Norvane/TAVIX/settings.json");
    }

    class DeskCellsTest : public testing::Test
    {
    protected:
        ~DeskCellsTest() override { settingsFile().deleteFile(); }

        // Finds a direct child button by name and throws if none matches, which fails the test.
        juce::Button& button (const juce::String& name)
        {
            for (auto* child : desk->getChildren())
                if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getName() == name)
                    return *b;

            throw std::runtime_error ("no button " + name.toStdString());
        }

        ChannelCell& cell (int channel) { return *desk->getCell (channel); }

        void pressCell (int channel)
        {
            cell (channel).mouseDown (Testing::makeMouseEvent (cell (channel), { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
        }

        void pressBackground()
        {
            desk->mouseDown (Testing::makeMouseEvent (*desk, { 5.0f, 990.0f }));
        }

        // Returns the comma-joined indices of the cells flagged as listening, or an empty string
        // when none are.
        juce::String listeningCells()
        {
            juce::StringArray on;
            for (int ch = 0; ch < 64; ++ch)
                if (cell (ch).listening)
                    on.add (juce::String (ch));
            return on.joinIntoString (",");
        }

        std::vector<int> visibleCells()
        {
            std::vector<int> shown;
            for (int ch = 0; ch < 64; ++ch)
                if (cell (ch).isVisible())
                    shown.push_back (ch);
            return shown;
        }

        // Declared before desk, so a leftover settings file is gone before the desk is built.
        bool removedSettings = settingsFile().deleteFile();
        Testing::ManualClock clock;
        Testing::ClockedDelayedCalls delayed { clock };
        AudioEngine engine;
        ThemeBroadcaster theme;
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (&engine, &theme);
    };

    TEST_F (DeskCellsTest, SixtyFourCellsLieUnderEveryControl)
    {
        const auto& children = desk->getChildren();

        for (int ch = 0; ch < 64; ++ch)
        {
            ASSERT_NE (desk->getCell (ch), nullptr);
            // Cells are the first 64 children in channel order, and later children such as the
            // DARK button are drawn above them.
            EXPECT_EQ (children.indexOf (desk->getCell (ch)), ch);
            EXPECT_EQ (cell (ch).channelIndex, ch);
        }

        // Indices outside 0 to 63 return null.
        EXPECT_EQ (desk->getCell (64), nullptr);
        EXPECT_EQ (desk->getCell (-1), nullptr);
        EXPECT_GT (children.indexOf (&button ("DARK")), 63);
    }

    //==============================================================================
    struct LayoutCase
    {
        const char* name;
        int width, height;
        std::function<void (MainComponent&)> select;
        std::vector<int> expectedVisible;
        std::map<int, juce::Rectangle<int>> expectedBounds;
        int expectedSizeMode;
    };

    std::vector<int> channels (int from, int to)
    {
        std::vector<int> all;
        for (int ch = from; ch <= to; ++ch)
            all.push_back (ch);
        return all;
    }

    class DeskGridLayoutTest : public DeskCellsTest, public testing::WithParamInterface<LayoutCase> {};

    TEST_P (DeskGridLayoutTest, PlacesAndShowsTheCellsOfTheView)
    {
        const auto& c = GetParam();
        desk->setSize (c.width, c.height);
        c.select (*desk);

        EXPECT_EQ (visibleCells(), c.expectedVisible);

        for (const auto& [ch, bounds] : c.expectedBounds)
            EXPECT_EQ (cell (ch).getBounds(), bounds) << "channel index " << ch;

        for (int ch : c.expectedVisible)
            EXPECT_EQ (cell (ch).sizeMode, c.expectedSizeMode) << "channel index " << ch;
    }

    // Grid cells step 198 by 106 pixels from (10, 124), eight per row. Index 9 is column 1, row 1,
    // at (208, 230), and index 63 is at (10 + 7 × 198, 124 + 7 × 106) = (1396, 866). Page view
    // shows eight 389 by 417 cells, four per row, and previousPage reaches channels 56 to 63. Solo
    // fills 1580 by 842.
    INSTANTIATE_TEST_SUITE_P (Views, DeskGridLayoutTest, testing::Values (
        LayoutCase { "grid", 1600, 1000, [] (auto& d) { d.setViewMode (0); }, channels (0, 63),
                     { { 0, { 10, 124, 192, 100 } }, { 9, { 208, 230, 192, 100 } }, { 63, { 1396, 866, 192, 100 } } }, 0 },
        LayoutCase { "smallGrid", 900, 600, [] (auto& d) { d.setViewMode (0); }, channels (0, 63),
                     { { 0, { 10, 124, 104, 50 } } }, 0 },
        LayoutCase { "lastPage", 1600, 1000, [] (auto& d) { d.setViewMode (1); d.previousPage(); }, channels (56, 63),
                     { { 56, { 10, 124, 389, 417 } }, { 63, { 1201, 549, 389, 417 } } }, 1 },
        LayoutCase { "solo", 1600, 1000, [] (auto& d) { d.soloChannel (40); }, { 40 },
                     { { 40, { 10, 124, 1580, 842 } } }, 2 },
        LayoutCase { "backToGrid", 1600, 1000, [] (auto& d) { d.soloChannel (40); d.setViewMode (0); }, channels (0, 63),
                     { { 40, { 10, 654, 192, 100 } } }, 0 }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================
    TEST_F (DeskCellsTest, TheListeningHighlightFollowsEveryChangeOfTheListenChannel)
    {
        const auto expectListening = [this] (const juce::String& expected, const char* after)
        {
            EXPECT_EQ (listeningCells(), expected) << "after " << after;
            // The engine's listen channel is -1 when no cell is listening.
            EXPECT_EQ (engine.listenChannel.load(), expected.isEmpty() ? -1 : expected.getIntValue()) << "after " << after;
        };

        expectListening ("", "start");

        pressCell (5);
        delayed.advanceTo (400);
        expectListening ("5", "a tap");

        pressCell (9);
        delayed.advanceTo (800);
        expectListening ("9", "a tap on another cell");

        // A tap on the cell already heard keeps it heard rather than turning listening off.
        pressCell (9);
        delayed.advanceTo (1200);
        expectListening ("9", "a tap on the cell heard");

        button ("MUTE").triggerClick();
        Testing::pumpMessages (20);
        expectListening ("", "MUTE");

        pressCell (12);
        delayed.advanceTo (1600);
        expectListening ("12", "a tap after MUTE");

        // Soloing another channel leaves listening where it was.
        desk->soloChannel (3);
        expectListening ("12", "a solo request");

        // Two background presses 100 ms apart form a double press that stops listening.
        pressBackground();
        delayed.advanceTo (1700);
        pressBackground();
        expectListening ("", "a background double press");
    }

    TEST_F (DeskCellsTest, ADoubleClickOnACellShowsItAlone)
    {
        desk->setViewMode (1);
        desk->nextPage();
        // Presses 150 ms apart on cell 10 of this page solo it: view mode 2 shows index 10 alone,
        // and nothing listens.
        pressCell (10);
        delayed.advanceTo (150);
        pressCell (10);
        delayed.advanceTo (1000);

        EXPECT_EQ (desk->getViewMode(), 2);
        EXPECT_EQ (desk->getPageOrSoloIndex(), 10);
        EXPECT_EQ (visibleCells(), std::vector<int> { 10 });
        EXPECT_EQ (listeningCells(), "") << "a double click does not listen";
    }

    TEST_F (DeskCellsTest, PrepAndColourChosenOnACellAreKeptAndSaved)
    {
        // The micd id sets prep 2 and id 23 sets a colour. The desk keeps both, so rebuilt cells
        // and a new desk reading settings.json get them back.
        cell (5).handleMenuResult (CellMenu::Id::micd);
        cell (5).handleMenuResult (23);

        desk->createChannelCells();
        EXPECT_EQ (cell (5).prep, 2) << "cells made anew take the desk's prep";
        EXPECT_EQ (cell (5).colour, 0xfff0c040u);
        EXPECT_EQ (cell (4).prep, 0);
        // Rebuilt cells return to the bottom of the child order, under the controls.
        EXPECT_EQ (desk->getChildren().indexOf (&cell (63)), 63) << "made anew below the controls";

        desk.reset();
        desk = std::make_unique<MainComponent> (&engine, &theme);
        EXPECT_EQ (cell (5).prep, 2) << "saved to settings.json";
        EXPECT_EQ (cell (5).colour, 0xfff0c040u);
    }

    TEST_F (DeskCellsTest, CellsMadeAnewKeepTheirHooksAndTheListeningFlag)
    {
        desk->listenToChannel (33);
        // Rebuilding restores the listening flag and shows all 64 cells. A later tap still reaches
        // the desk through the new cells' hooks.
        desk->createChannelCells();

        EXPECT_EQ (listeningCells(), "33");
        EXPECT_EQ (visibleCells(), channels (0, 63));

        pressCell (2);
        delayed.advanceTo (400);
        EXPECT_EQ (listeningCells(), "2");
    }
}
}
