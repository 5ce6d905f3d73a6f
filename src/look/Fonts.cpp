/*
 * Builds the desk's two monospaced fonts, passing each requested family through
 * PlatformFonts::installedFamilyFor first.
 */
#include "look/Fonts.h"

#include "platform/PlatformFonts.h"

namespace Norvane
{

juce::Font monoFont (float height, const juce::String& style)
{
    return juce::Font (PlatformFonts::installedFamilyFor ("Consolas"), style, height);
}

juce::Font jetbrainsFont (float height, bool bold)
{
    return juce::Font (PlatformFonts::installedFamilyFor ("JetBrains Mono"), bold ? "Bold" : "Regular", height);
}

} // namespace Norvane
