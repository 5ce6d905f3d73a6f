#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane
{

/** The parts the Rack meter look is built from. Stateless; they draw into
    whatever context they are given, on the thread that owns it. */

/** The dark recessed frame behind a row of LEDs: a body, a shadow under the
    top edge, a faint highlight along the bottom and a dark outline. */
void drawLedBezel (juce::Graphics& g, juce::Rectangle<float> area, float corner);

/** One lit LED: two glows around it, its body and a bright highlight. */
void drawLitSegment (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner);

/** One dark LED with a faint wash of its colour. */
void drawUnlitSegment (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner);

namespace RackLedColours
{
    const juce::Colour bezelBody { 0xff04060b };
    const juce::Colour unlitBody { 0xff0a0e16 };
}

} // namespace Norvane
