#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane
{

/** "Consolas" at a pixel height in a style ("Bold" or "Regular"): the wordmark
    and the lock screen's lines. Message thread only. */
juce::Font monoFont (float height, const juce::String& style);

/** "JetBrains Mono" at a pixel height, "Bold" or "Regular": every other text of
    the desk. Message thread only. */
juce::Font jetbrainsFont (float height, bool bold);

} // namespace Norvane
