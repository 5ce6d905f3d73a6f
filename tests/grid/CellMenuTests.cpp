/*
 * Tests CellMenu in both directions: build makes a cell's popup from a prep state, a colour and
 * whether replay is recording, and interpret turns a chosen item id back into a Choice. The
 * helpers flatten a menu into id, text and tick, and the tests check the offered items, which
 * items are ticked for given prep and colour, and the meaning of every id.
 */
#include "grid/CellMenu.h"

#include <gtest/gtest.h>

#include <map>

namespace Norvane
{
namespace
{
    struct ShownItem { juce::String text; bool ticked; };

    std::map<int, ShownItem> itemsOf (const juce::PopupMenu& menu)
    {
        std::map<int, ShownItem> items;
        // The true flag walks submenus too; items with id 0 are skipped. The map orders items by
        // id, not by menu position.
        juce::PopupMenu::MenuItemIterator it (menu, true);

        while (it.next())
            if (const auto& item = it.getItem(); item.itemID != 0)
                items[item.itemID] = { item.text, item.isTicked };

        return items;
    }

    std::vector<int> tickedIds (const juce::PopupMenu& menu)
    {
        std::vector<int> ids;
        for (const auto& [id, item] : itemsOf (menu))
            if (item.ticked)
                ids.push_back (id);
        return ids;
    }

    TEST (CellMenu, OffersRenamePrepColoursAndStartReplay)
    {
        const auto items = itemsOf (CellMenu::build (0, 0, false));
        std::vector<std::pair<int, juce::String>> shown;
        for (const auto& [id, item] : items)
            shown.emplace_back (id, item.text);

        const std::vector<std::pair<int, juce::String>> expected {
            { 1, "Rename channel..." }, { 11, "Deployed" }, { 12, "Mic'd" }, { 13, "Checked" }, { 14, "Clear" },
            { 20, "None" }, { 21, "Red" }, { 22, "Orange" }, { 23, "Yellow" }, { 24, "Green" }, { 25, "Teal" },
            { 26, "Sky" }, { 27, "Purple" }, { 28, "Pink" }, { 31, "Start Instant Replay (5 min rolling)" } };
        // Because the items come from the id-ordered map, this checks ids and texts but not their
        // order in the menu.
        EXPECT_EQ (shown, expected);
    }

    TEST (CellMenu, ARecordingChannelOffersOpenThenStop)
    {
        juce::StringArray replayItems;
        const auto menu = CellMenu::build (0, 0, true);
        // Without the recursive flag only top-level items are visited, so both replay items must
        // sit at the top level, in this order.
        juce::PopupMenu::MenuItemIterator it (menu);

        while (it.next())
            if (it.getItem().itemID >= 30)
                replayItems.add (it.getItem().text);

        EXPECT_EQ (replayItems.joinIntoString ("|"), "Open Instant Replay...|Stop Instant Replay");
    }

    // The ticked ids must be listed in ascending order, since tickedIds reads them from the
    // id-ordered map.
    struct TickCase { int prep; juce::uint32 colour; std::vector<int> ticked; };

    class CellMenuTickTest : public testing::TestWithParam<TickCase> {};

    TEST_P (CellMenuTickTest, TicksTheCurrentPrepAndColour)
    {
        EXPECT_EQ (tickedIds (CellMenu::build (GetParam().prep, GetParam().colour, false)), GetParam().ticked);
    }

    // Colour 0xff123456 matches no named colour, so only its prep is ticked; 0x00e85040 differs
    // from Red's value only in the alpha byte and ticks nothing, and prep 7 ticks no prep item.
    INSTANTIATE_TEST_SUITE_P (Cases, CellMenuTickTest, testing::Values (
        TickCase { 0, 0, { 14, 20 } },
        TickCase { 1, 0xffe85040, { 11, 21 } },
        TickCase { 2, 0xffe86ab8, { 12, 28 } },
        TickCase { 3, 0xff123456, { 13 } },
        TickCase { 7, 0x00e85040, {} }));

    TEST (CellMenu, InterpretsEveryId)
    {
        using Kind = CellMenu::Choice::Kind;

        EXPECT_EQ (CellMenu::interpret (1).kind, Kind::rename);

        // Ids 11 to 13 give prep states 1 to 3, and Clear (14) gives 0.
        const std::map<int, int> prepFor { { 11, 1 }, { 12, 2 }, { 13, 3 }, { 14, 0 } };
        for (const auto& [id, prep] : prepFor)
        {
            EXPECT_EQ (CellMenu::interpret (id).kind, Kind::prep) << id;
            EXPECT_EQ (CellMenu::interpret (id).prep, prep) << id;
        }

        EXPECT_EQ (CellMenu::interpret (20).kind, Kind::colour);
        EXPECT_EQ (CellMenu::interpret (20).colour, 0u);
        for (const auto& named : CellMenu::namedColours)
            EXPECT_EQ (CellMenu::interpret (named.id).colour, named.argb) << named.name;

        for (int id = 30; id <= 32; ++id)
        {
            EXPECT_EQ (CellMenu::interpret (id).kind, Kind::replay);
            EXPECT_EQ (CellMenu::interpret (id).replayAction, id - 30);
        }

        // Ids just outside each range, plus 0 and -1, must all map to nothing.
        for (int id : { 0, 2, 10, 15, 19, 29, 33, -1 })
            EXPECT_EQ (CellMenu::interpret (id).kind, Kind::nothing) << id;
    }
}
}
