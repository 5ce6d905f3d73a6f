/*
 * Pins the rectangles DeskLayout::compute returns for a given window width, height, view mode and
 * index. The results cover the header, toolbar, grid and footer bands, each toolbar control, and
 * which of the 64 channel cells are shown and where. In these cases view mode 0 shows all 64 cells
 * as an 8 by 8 grid, mode 1 a page of eight chosen by index, and mode 2 the indexed channel alone
 * across the whole grid area. A last sweep checks that no rectangle gets a negative size for very
 * small windows in any mode.
 */
#include "app/DeskLayout.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Rect = juce::Rectangle<int>;

    TEST (DeskLayout, FullSizeDeskPlacesEveryControl)
    {
        // At 1600 × 1000: header 60 high, toolbar 54 below it, footer 24 at the bottom. The grid
        // sits 10 px inside what remains, from y 124 to 966 and x 10 to 1590.
        const auto layout = DeskLayout::compute (1600, 1000, 0, 0);

        EXPECT_EQ (layout.gridArea, Rect (10, 124, 1580, 842));
        EXPECT_EQ (layout.header, Rect (0, 0, 1600, 60));
        EXPECT_EQ (layout.toolbar, Rect (0, 60, 1600, 54));
        EXPECT_EQ (layout.footer, Rect (0, 976, 1600, 24));

        EXPECT_EQ (layout.peakHoldButton, Rect (1344, 12, 102, 36));
        EXPECT_EQ (layout.themeButton, Rect (1454, 12, 62, 36));
        EXPECT_EQ (layout.setupButton, Rect (1524, 12, 72, 36));
        EXPECT_EQ (layout.gridButton, Rect (8, 68, 81, 38));
        EXPECT_EQ (layout.pageButton, Rect (89, 68, 81, 38));
        EXPECT_EQ (layout.soloButton, Rect (170, 68, 82, 38));
        EXPECT_EQ (layout.prevButton, Rect (264, 64, 50, 46));
        EXPECT_EQ (layout.nextButton, Rect (386, 64, 50, 46));
        EXPECT_EQ (layout.muteButton, Rect (448, 68, 84, 38));
        EXPECT_EQ (layout.danteButton, Rect (548, 68, 52, 38));
        EXPECT_EQ (layout.avbButton, Rect (600, 68, 52, 38));
        EXPECT_EQ (layout.deviceCombo, Rect (664, 72, 232, 30));
        EXPECT_EQ (layout.rateCombo, Rect (904, 72, 72, 30));
        EXPECT_EQ (layout.connectButton, Rect (984, 72, 102, 30));
        // The previous and next paging controls are not shown in grid view.
        EXPECT_FALSE (layout.pagingVisible);
    }

    TEST (DeskLayout, SmallestWindowShrinksTheGridAndTheChips)
    {
        // At 900 × 600 the grid area shrinks to 880 × 442. With 6 px gaps each cell is (880 − 42)
        // / 8 = 104.75, cut to 104 wide, and (442 − 42) / 8 = 50 high.
        const auto layout = DeskLayout::compute (900, 600, 0, 0);

        EXPECT_EQ (layout.gridArea, Rect (10, 124, 880, 442));
        EXPECT_EQ (layout.cells[0], Rect (10, 124, 104, 50));
        EXPECT_EQ (layout.chipArea.getWidth(), 144);
    }

    // One view: its mode and index, the first and last channel it must show, and the bounds of the
    // first shown cell.
    struct CellCase
    {
        const char* name;
        int viewMode, index;
        int firstShown, lastShown;
        Rect firstBounds;
    };

    class DeskCellsTest : public testing::TestWithParam<CellCase> {};

    TEST_P (DeskCellsTest, ShowsExactlyTheCellsOfTheView)
    {
        const auto& c = GetParam();
        const auto layout = DeskLayout::compute (1600, 1000, c.viewMode, c.index);

        // Cells outside the view must be empty, not merely placed off screen.
        for (int channel = 0; channel < 64; ++channel)
            EXPECT_EQ (layout.cells[(size_t) channel].has_value(), channel >= c.firstShown && channel <= c.lastShown)
                << "channel " << channel;

        // The first shown cell always starts at the grid area's top-left corner, (10, 124).
        EXPECT_EQ (layout.cells[(size_t) c.firstShown], c.firstBounds);
    }

    // A page is 4 × 2 cells of 389 × 417 with 8 px gaps, so 4 × 389 + 24 = 1580 and 2 × 417 + 8 =
    // 842. Page 7 shows channels 56 to 63; solo on 40 fills the grid.
    INSTANTIATE_TEST_SUITE_P (Views, DeskCellsTest, testing::Values (
        CellCase { "grid",      0, 0,  0, 63,  Rect (10, 124, 192, 100) },
        CellCase { "firstPage", 1, 0,  0, 7,   Rect (10, 124, 389, 417) },
        CellCase { "lastPage",  1, 7,  56, 63, Rect (10, 124, 389, 417) },
        CellCase { "solo",      2, 40, 40, 40, Rect (10, 124, 1580, 842) }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST (DeskLayout, GridRowsAndColumnsKeepTheirGaps)
    {
        const auto cells = DeskLayout::compute (1600, 1000, 0, 0).cells;
        // The grid step is 198 = 192 + 6 across and 106 = 100 + 6 down; channel 9 is row 1, column
        // 1, and channel 63 is row 7, column 7.
        EXPECT_EQ (cells[9], Rect (10 + 198, 124 + 106, 192, 100));   // row 1, column 1
        EXPECT_EQ (cells[63], Rect (10 + 7 * 198, 124 + 7 * 106, 192, 100));

        const auto page = DeskLayout::compute (1600, 1000, 1, 2).cells;
        // Page 2 holds channels 16 to 23, so channel 21 is the sixth: row 1, column 1, one step of
        // 397 = 389 + 8 across and 425 = 417 + 8 down.
        EXPECT_EQ (page[16 + 5], Rect (10 + 397, 124 + 425, 389, 417)); // second row, second column
    }

    TEST (DeskLayout, NothingEverGetsANegativeSize)
    {
        // Several of these sizes are smaller than the 138 px of header, toolbar and footer
        // together, or narrower than the toolbar's controls, so every band must clamp rather than
        // go negative.
        for (auto [w, h] : { std::pair { 0, 0 }, { 1, 1 }, { 50, 30 }, { 300, 70 }, { 380, 120 }, { 900, 600 } })
            for (int mode = 0; mode < 3; ++mode)
            {
                // Index 5 means page 5 in page mode and channel 5 in solo mode.
                const auto layout = DeskLayout::compute (w, h, mode, 5);
                std::vector<Rect> all { layout.header, layout.toolbar, layout.gridArea, layout.footer, layout.chipArea,
                                        layout.peakHoldButton, layout.themeButton, layout.setupButton,
                                        layout.gridButton, layout.pageButton, layout.soloButton,
                                        layout.prevButton, layout.nextButton, layout.muteButton,
                                        layout.danteButton, layout.avbButton,
                                        layout.deviceCombo, layout.rateCombo, layout.connectButton };

                for (const auto& cell : layout.cells)
                    if (cell.has_value())
                        all.push_back (*cell);

                for (const auto& r : all)
                {
                    EXPECT_GE (r.getWidth(), 0) << w << "x" << h << " mode " << mode;
                    EXPECT_GE (r.getHeight(), 0) << w << "x" << h << " mode " << mode;
                }
            }
    }
}
}
