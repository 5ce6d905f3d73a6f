#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane::WindowSizing
{
    constexpr int minimumWidth = 900, minimumHeight = 600;
    constexpr int maximumWidth = 4096, maximumHeight = 2400;

    /** The window's first content size: the content's own size, shrunk to 0.9
        of the main display's user area where that is smaller. The factor is
        single precision and the product is truncated, as the desk always did. */
    constexpr juce::Point<int> initialSize (juce::Point<int> userArea, juce::Point<int> content) noexcept
    {
        const auto scaled = [] (int length) { return (int) (0.9f * (float) length); };
        const auto width  = scaled (userArea.x) < content.x ? scaled (userArea.x) : content.x;
        const auto height = scaled (userArea.y) < content.y ? scaled (userArea.y) : content.y;
        return { width, height };
    }
}
