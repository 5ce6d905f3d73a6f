#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

namespace Norvane
{

/** Where everything on the desk goes, for a desk size, a view mode and its
    page or solo index. Pure arithmetic: every width and height is floored at 0
    however small the desk gets. */
struct DeskLayout
{
    static constexpr int headerHeight = 60;
    static constexpr int toolbarHeight = 54;
    static constexpr int footerHeight = 24;
    static constexpr int brandWidth = 380;
    static constexpr int headerButtonZoneWidth = 360;

    juce::Rectangle<int> header, toolbar, gridArea, footer;
    juce::Rectangle<int> chipArea;

    juce::Rectangle<int> peakHoldButton, themeButton, setupButton;
    juce::Rectangle<int> gridButton, pageButton, soloButton;
    juce::Rectangle<int> prevButton, nextButton, muteButton;
    juce::Rectangle<int> danteButton, avbButton;
    juce::Rectangle<int> deviceCombo, rateCombo, connectButton;
    bool pagingVisible = false;

    /** Bounds of each channel's cell; empty for cells the view does not show. */
    std::array<std::optional<juce::Rectangle<int>>, 64> cells;

    static DeskLayout compute (int width, int height, int viewMode, int pageOrSoloIndex);

    /** The three painted bands alone: what paint and the clock's repaint need,
        without placing every control and cell. */
    struct Bands
    {
        juce::Rectangle<int> header, toolbar, footer;
    };

    static Bands computeBands (int width, int height) noexcept;

    /** The status chips' area inside a header band: between the brand block
        and the header buttons' zone. */
    static juce::Rectangle<int> chipAreaIn (juce::Rectangle<int> header);

    /** The grid-area rectangle alone. */
    static juce::Rectangle<int> computeGridArea (int width, int height);

    /** The cells the view shows inside a grid area. */
    static std::array<std::optional<juce::Rectangle<int>>, 64> layoutCells (juce::Rectangle<int> gridArea,
                                                                            int viewMode, int pageOrSoloIndex);
};

} // namespace Norvane
