/*
 * Computes the desk's pixel rectangles from its size: a header band on top, a toolbar strip under
 * it, a footer band at the bottom and the channel grid between them, then the header buttons, the
 * toolbar controls and the 64 channel cells. compute builds the whole layout from computeBands,
 * computeGridArea, chipAreaIn and layoutCells, which callers needing one region can also call
 * alone. Widths are handed out by takeSlot, each control getting at most its wanted width from
 * what remains, so on a narrow desk the later controls shrink to zero width.
 */
#include "app/DeskLayout.h"

namespace Norvane
{
namespace
{
    int floorAtZero (int value) noexcept { return std::max (0, value); }

    /** Takes a slot of at most `wanted` from the left of what is left. */
    int takeSlot (int& remaining, int wanted) noexcept
    {
        const auto slot = std::min (remaining, wanted);
        remaining -= slot;
        return slot;
    }

    // The toolbar gets whatever height is left under the header, at most toolbarHeight: a height
    // of 80 gives min(20, 54) = 20, and a height of 40 gives 0.
    int stripHeight (int height) noexcept
    {
        return std::min (floorAtZero (height - DeskLayout::headerHeight), DeskLayout::toolbarHeight);
    }
}

juce::Rectangle<int> DeskLayout::chipAreaIn (juce::Rectangle<int> header)
{
    const auto w = header.getWidth(), h = header.getHeight();
    const auto brand = std::min (w, brandWidth);
    const auto space = floorAtZero (w - brand - 16);

    // Example with a 1000 by 60 header: brand 380, space 1000 - 380 - 16 = 604, so the chips get x
    // 388 and width 604 - 360 = 244, and height 60 - 2 - 16 = 42.
    return { header.getX() + brand + 8, header.getY() + 8, space - std::min (space, headerButtonZoneWidth),
             floorAtZero (h - std::min (h, 2) - 16) };
}

juce::Rectangle<int> DeskLayout::computeGridArea (int width, int height)
{
    const auto header = std::min (height, headerHeight);
    const auto strip = stripHeight (height);
    const auto rest = height - header - strip;

    // Example at 1000 by 700: header 60 and strip 54 leave 586, so the grid is at (10, 124) and is
    // 980 wide and 586 - 24 - 20 = 542 high.
    return { 10, header + strip + 10, floorAtZero (width - 20), floorAtZero (rest - std::min (rest, footerHeight) - 20) };
}

std::array<std::optional<juce::Rectangle<int>>, 64> DeskLayout::layoutCells (juce::Rectangle<int> area,
                                                                             int viewMode, int pageOrSoloIndex)
{
    std::array<std::optional<juce::Rectangle<int>>, 64> cells;
    const auto gx = area.getX(), gy = area.getY(), gw = area.getWidth(), gh = area.getHeight();

    if (viewMode == 0)
    {
        // Grid view: 8 by 8 cells with 6-pixel gaps, seven gaps taking 42 pixels; a 980-wide area
        // gives cells (980 - 42) / 8 = 117 wide.
        const auto cw = floorAtZero ((gw - 42) / 8), ch = floorAtZero ((gh - 42) / 8);

        for (int i = 0; i < 64; ++i)
            cells[(size_t) i] = juce::Rectangle<int> (gx + (cw + 6) * (i % 8), gy + (ch + 6) * (i / 8), cw, ch);
    }
    else if (viewMode == 1)
    {
        // Page view: one page of 8 channels in 4 columns and 2 rows with 8-pixel gaps; the page is
        // clamped to 0..7, and only the cells page*8 to page*8+7 are filled.
        const auto cw = floorAtZero ((gw - 24) / 4), ch = floorAtZero ((gh - 8) / 2);
        const auto page = juce::jlimit (0, 7, pageOrSoloIndex);

        for (int k = 0; k < 8; ++k)
            cells[(size_t) (page * 8 + k)] = juce::Rectangle<int> (gx + (cw + 8) * (k % 4), gy + (ch + 8) * (k / 4), cw, ch);
    }
    else
    {
        // Any other view mode is solo: the one clamped channel fills the whole area and every
        // other cell stays empty.
        cells[(size_t) juce::jlimit (0, 63, pageOrSoloIndex)] = area;
    }

    return cells;
}

DeskLayout::Bands DeskLayout::computeBands (int width, int height) noexcept
{
    const auto W = floorAtZero (width), H = floorAtZero (height);

    // The toolbar stays at y = headerHeight even when the desk is shorter than the header, where
    // stripHeight gives it zero height.
    return { { 0, 0, W, std::min (H, headerHeight) },
             { 0, headerHeight, W, stripHeight (H) },
             { 0, H - std::min (H, footerHeight), W, std::min (H, footerHeight) } };
}

DeskLayout DeskLayout::compute (int width, int height, int viewMode, int pageOrSoloIndex)
{
    DeskLayout layout;
    const auto W = floorAtZero (width), H = floorAtZero (height);
    const auto headerH = std::min (H, headerHeight);
    const auto S = stripHeight (H);

    const auto bands = computeBands (W, H);
    layout.header = bands.header;
    layout.toolbar = bands.toolbar;
    layout.gridArea = computeGridArea (W, H);
    layout.footer = bands.footer;

    layout.chipArea = chipAreaIn (layout.header);
    const auto brand = std::min (W, brandWidth);

    // Header buttons, taken from the zone's right end.
    {
        // W - brand never goes below 0 because brand is at most W.
        auto remaining = std::min (W - brand, headerButtonZoneWidth);
        auto right = W;
        const auto buttonHeight = floorAtZero (headerH - 24);

        const auto place = [&] (juce::Rectangle<int>& button, int wanted)
        {
            const auto slot = takeSlot (remaining, wanted);
            right -= slot;
            button = { right + 4, 12, floorAtZero (slot - 8), buttonHeight };
        };

        // Buttons are placed from the right edge inward, so setup ends up rightmost. At width
        // 1000: setup x 924 width 72, theme x 854 width 62, peak hold x 744 width 102.
        place (layout.setupButton, 80);
        place (layout.themeButton, 70);
        place (layout.peakHoldButton, 110);
    }

    // Toolbar, left to right.
    {
        const auto rowHeight = floorAtZero (S - 16);

        const auto viewGroup = std::min (W, 260);
        const auto row = floorAtZero (viewGroup - 16);
        const auto third = row / 3;
        layout.gridButton = { 8, 68, std::min (row, third), rowHeight };
        layout.pageButton = { 8 + third, 68, std::min (row - third, third), rowHeight };
        const auto soloX = layout.pageButton.getRight();
        // The solo button runs to the row's right end, so it takes any pixels the division by 3
        // left over: with row 244 the three buttons are 81, 81 and 82 wide.
        layout.soloButton = { soloX, 68, floorAtZero (8 + row - soloX), rowHeight };

        const auto navGroup = std::min (W - viewGroup, 180);
        auto navInner = floorAtZero (navGroup - 8);
        const auto navX = viewGroup + 4;
        const auto navHeight = floorAtZero (S - 8);
        const auto prevWidth = takeSlot (navInner, 50);
        const auto nextWidth = takeSlot (navInner, 50);
        layout.prevButton = { navX, 64, prevWidth, navHeight };
        // Previous sits at the nav group's left and next at its right end; when the group is
        // narrow, next gets only what previous left.
        layout.nextButton = { navX + floorAtZero (navGroup - 8) - nextWidth, 64, nextWidth, navHeight };

        auto rest = floorAtZero (W - viewGroup - navGroup);
        auto x = viewGroup + navGroup;

        const auto muteSlot = takeSlot (rest, 100);
        layout.muteButton = { x + 8, 68, floorAtZero (muteSlot - 16), rowHeight };
        x += muteSlot;

        const auto transportSlot = takeSlot (rest, 120);
        const auto transportInner = floorAtZero (transportSlot - 16);
        layout.danteButton = { x + 8, 68, transportInner / 2, rowHeight };
        // The transport slot's inner width is split between Dante and AVB, and AVB takes the odd
        // pixel.
        layout.avbButton = { x + 8 + transportInner / 2, 68, transportInner - transportInner / 2, rowHeight };
        x += transportSlot;

        const auto comboHeight = floorAtZero (S - 24);

        for (auto [control, wanted] : { std::pair { &layout.deviceCombo, 240 },
                                        std::pair { &layout.rateCombo, 80 },
                                        std::pair { &layout.connectButton, 110 } })
        {
            const auto slot = takeSlot (rest, wanted);
            *control = { x + 4, 72, floorAtZero (slot - 8), comboHeight };
            x += slot;
        }

        // The prev and next paging controls only matter outside grid view, where all 64 cells are
        // already on screen.
        layout.pagingVisible = viewMode != 0;
    }

    layout.cells = layoutCells (layout.gridArea, viewMode, pageOrSoloIndex);
    return layout;
}

} // namespace Norvane
