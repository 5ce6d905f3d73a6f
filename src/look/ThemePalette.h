#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Norvane
{

/** A colour table of 19 fixed roles. Views name colours by index; the roles
    below are the indices' meanings in both tables. */
using ThemePalette = std::array<juce::Colour, 19>;

namespace PaletteRole
{
    constexpr int windowBackground   = 0;
    constexpr int headerFill         = 1;
    constexpr int chipFill           = 2;
    constexpr int chipOutline        = 3;
    constexpr int panelBackground    = 4;
    constexpr int buttonFill         = 5;
    constexpr int outline            = 6;
    constexpr int accent             = 7;
    constexpr int deepAccent         = 8;
    constexpr int primaryText        = 9;
    constexpr int secondaryText      = 10;
    constexpr int dimText            = 11;
    constexpr int green              = 12;
    constexpr int darkGreen          = 13;
    constexpr int amber              = 14;
    constexpr int red                = 15;
    constexpr int grey               = 16;
    constexpr int translucentAccent  = 17;
    constexpr int listeningHighlight = 18;
}

/** Both tables are constants: safe to read from any thread. */
extern const ThemePalette darkPalette;
extern const ThemePalette lightPalette;

/** The table for a `lightMode` value: light for any non-zero value. */
const ThemePalette& paletteForLightMode (int lightMode) noexcept;

/** Signal colours that stay the same in both themes. */
namespace SignalColours
{
    const juce::Colour rfOrange      { 0xffff8c1a };
    const juce::Colour qualityPurple { 0xffa66cff };
    const juce::Colour antennaCyan   { 0xff2bc4ff };
}

} // namespace Norvane
