#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane::PlatformFonts
{

/** The installed family to draw a wanted family with. JUCE on Linux draws
    nothing at all for a family that is not installed, so a missing family
    falls back to the first installed monospaced one of a fixed list, and last
    to JUCE's default monospaced name. Message thread only (fonts are looked
    up once and kept). */
juce::String installedFamilyFor (const juce::String& wantedFamily);

} // namespace Norvane::PlatformFonts
