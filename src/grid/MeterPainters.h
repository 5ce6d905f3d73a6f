#pragma once

#include <juce_graphics/juce_graphics.h>

#include "grid/RackLeds.h"
#include "look/MeterStyle.h"
#include "look/ThemePalette.h"

namespace Norvane
{

/** The desk's meters and five-step indicators in the three meter styles.

    Stateless: callers pass the current palette and meter style on every call.
    They draw into whatever context they are given, on the thread that owns it
    (the message thread for the desk's views, any thread for an offscreen image).
    The Rack parts (drawLedBezel, drawLitSegment, drawUnlitSegment) come with
    this header.
*/

/** The vertical audio meter. Levels are 0..1 on the -60..0 dB scale; rms and
    peak are clamped to 0..1, hold is used as given, and a level that is not
    finite counts as 0. segments below 1 give a continuous Classic bar and the
    automatic LED count in Rack. Style 0 Classic, 1 Modern, anything else Rack. */
void drawLevelMeter (juce::Graphics& g, const ThemePalette& palette, int style, juce::Rectangle<float> area,
                     float rms, float peak, float hold, bool clip, int segments);

/** drawLevelMeter in two layers. The body does not depend on the levels (the
    Classic bar's trough, the Modern body with its outline and ticks, the Rack
    bezel; nothing for a Classic ladder); the levels are the rest, drawn over
    it. Body then levels draws exactly what drawLevelMeter draws. */
enum class MeterLayer
{
    whole,
    body,
    levels
};

void drawLevelMeterLayer (juce::Graphics& g, const ThemePalette& palette, int style, juce::Rectangle<float> area,
                          float rms, float peak, float hold, bool clip, int segments, MeterLayer layer);

/** A vertical five-step bar filling from the bottom; step i is lit when i < lit.
    Style 1 Modern, 2 Rack, anything else Classic (as for the two below). */
void drawBarIndicator (juce::Graphics& g, const ThemePalette& palette, int style, juce::Rectangle<float> area,
                       int lit, juce::Colour colour);

/** A horizontal five-segment meter filling from the left. */
void drawSegmentMeter (juce::Graphics& g, const ThemePalette& palette, int style, juce::Rectangle<float> area,
                       int lit, juce::Colour colour);

/** Five dots (pills in Modern) lit from the left. */
void drawDotMeter (juce::Graphics& g, const ThemePalette& palette, int style, juce::Rectangle<float> area,
                   int lit, juce::Colour colour);

} // namespace Norvane
