#pragma once

#include <juce_graphics/juce_graphics.h>

#include "look/ThemePalette.h"

namespace Norvane
{

/** One header status chip: caption, value and an optional dot. Chips are taken
    from the right end of the remaining chip area, so the first drawn stands
    rightmost. */
struct StatusChip
{
    /** Where a chip's parts go; text widths are measured by the caller. */
    struct Geometry
    {
        juce::Rectangle<int> chip, dot, caption, value;
        bool hasDot = false;
    };

    static constexpr int dotSlotWidth = 10, dotGap = 4;

    /** Takes the chip (and the gap after it) from the right end of `area`. */
    static Geometry layout (juce::Rectangle<int>& area, int wholeTextWidth, int captionWidth, bool hasDot) noexcept;

    /** Measures, lays out and draws one chip; message thread only. */
    static void draw (juce::Graphics& g, const ThemePalette& palette, juce::Rectangle<int>& area,
                      const juce::String& caption, const juce::String& value, juce::Colour dot,
                      juce::Colour valueColour);
};

} // namespace Norvane
