/*
 * Lays out and draws the header status chips. layout cuts one chip from the right end of a shared
 * area and splits it into dot, caption and value boxes. draw measures the text, calls layout, then
 * paints the fill, the outline, the optional dot and the two texts. Because each call shrinks the
 * caller's area, chips drawn one after another line up from right to left.
 */
#include "app/StatusChip.h"

#include "look/Fonts.h"

#include <cmath>

namespace Norvane
{

StatusChip::Geometry StatusChip::layout (juce::Rectangle<int>& area, int wholeTextWidth, int captionWidth, bool hasDot) noexcept
{
    Geometry geometry;

    // The dot and its gap take 14 px of the content; without them in the
    // chip's width the value of every dotted chip would end in an ellipsis.
    const auto dotWidth = hasDot ? dotSlotWidth + dotGap : 0;
    // Text width plus 24 px (4 px chip margin and 16 px inner padding, leaving 4 px spare) plus
    // the dot's 14 px. Example: area 500 wide, text 80, with a dot: slot 118. The chip becomes 114
    // wide starting 2 px into the slot, and the area shrinks to 382. A narrow area caps the slot
    // at the whole width.
    const auto slot = std::min (area.getWidth(), wholeTextWidth + 24 + dotWidth);
    const auto slotX = area.getX() + area.getWidth() - slot;
    area.setWidth (area.getWidth() - slot);

    geometry.chip = { slotX + 2, area.getY() + 8, std::max (0, slot - 4), std::max (0, area.getHeight() - 16) };

    // Trimming the left by 8 and then setting the width to chip width minus 16 leaves 8 px of
    // padding on each side; in the example, content is 98 px.
    auto content = geometry.chip.withTrimmedLeft (8).withWidth (std::max (0, geometry.chip.getWidth() - 16));

    if (hasDot)
    {
        geometry.hasDot = true;
        const auto dotSlot = content.removeFromLeft (dotSlotWidth);
        geometry.dot = { dotSlot.getX() + (dotSlot.getWidth() - 8) / 2, dotSlot.getY() + (dotSlot.getHeight() - 8) / 2, 8, 8 };
        content.removeFromLeft (dotGap);
    }

    geometry.caption = content.removeFromLeft (captionWidth);
    content.removeFromLeft (6);
    geometry.value = content;

    // The 4 px gap before the next chip is taken only as far as the area allows, so the width
    // never goes below zero.
    area.setWidth (area.getWidth() - std::min (area.getWidth(), 4));
    return geometry;
}

void StatusChip::draw (juce::Graphics& g, const ThemePalette& palette, juce::Rectangle<int>& area,
                       const juce::String& caption, const juce::String& value, juce::Colour dot,
                       juce::Colour valueColour)
{
    const auto font = jetbrainsFont (10.0f, true);
    const auto wholeWidth = (int) std::ceil (font.getStringWidthFloat (caption + " " + value));
    const auto captionWidth = (int) std::ceil (font.getStringWidthFloat (caption));
    // A fully transparent dot colour means no dot, and no space is kept for one.
    const auto geometry = layout (area, wholeWidth, captionWidth, dot.getAlpha() != 0);

    const auto chip = geometry.chip.toFloat();
    g.setColour (palette[PaletteRole::chipFill]);
    g.fillRoundedRectangle (chip, 2.0f);
    g.setColour (palette[PaletteRole::chipOutline]);
    g.drawRoundedRectangle (chip, 2.0f, 1.0f);

    if (geometry.hasDot)
    {
        g.setColour (dot);
        g.fillEllipse (geometry.dot.toFloat());
    }

    g.setFont (font);
    g.setColour (palette[PaletteRole::accent]);
    g.drawText (caption, geometry.caption, juce::Justification::centredLeft, true);
    g.setColour (valueColour);
    g.drawText (value, geometry.value, juce::Justification::centredLeft, true);
}

} // namespace Norvane
