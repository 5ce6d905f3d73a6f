/*
 * Defines the dark and light colour tables, each 19 colours in PaletteRole index order, and picks
 * one of them from the lightMode flag.
 */
#include "look/ThemePalette.h"

namespace Norvane
{

// Entry i is the dark theme's colour for PaletteRole i, so reordering entries reassigns colours to
// roles.
const ThemePalette darkPalette {
    juce::Colour (0xff060a12), juce::Colour (0xff0a121f), juce::Colour (0xff111a2b), juce::Colour (0xff1a2540),
    juce::Colour (0xff0e1626), juce::Colour (0xff131d31), juce::Colour (0xff1f2a40), juce::Colour (0xff7ab7e6),
    juce::Colour (0xff5a99c8), juce::Colour (0xffe6edf5), juce::Colour (0xff8a96a8), juce::Colour (0xff4f5a6e),
    juce::Colour (0xff34c275), juce::Colour (0xff1f7a48), juce::Colour (0xfff0c040), juce::Colour (0xffe85040),
    juce::Colour (0xff4f5a6e), juce::Colour (0x2e7ab7e6), juce::Colour (0xff7ab7e6)
};

// The light theme uses the same 19 roles in the same order and must stay in step with PaletteRole.
const ThemePalette lightPalette {
    juce::Colour (0xfff4f6f9), juce::Colour (0xff15243a), juce::Colour (0xff1d3050), juce::Colour (0xff243b62),
    juce::Colour (0xffffffff), juce::Colour (0xffeef2f7), juce::Colour (0xffd6dde6), juce::Colour (0xff4a8bba),
    juce::Colour (0xff2d6a99), juce::Colour (0xff15243a), juce::Colour (0xff6b7886), juce::Colour (0xff9aa5b3),
    juce::Colour (0xff2fae66), juce::Colour (0xff1a7a43), juce::Colour (0xffe8b339), juce::Colour (0xffd04b3e),
    juce::Colour (0xffb4bcc7), juce::Colour (0x1f4a8bba), juce::Colour (0xff4a8bba)
};

// Any non-zero value selects light, so 1 and -1 both give lightPalette and only 0 gives dark.
const ThemePalette& paletteForLightMode (int lightMode) noexcept
{
    return lightMode != 0 ? lightPalette : darkPalette;
}

} // namespace Norvane
