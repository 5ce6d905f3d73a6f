#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>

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

/** For a painter that draws a row of LEDs over a bezel: the same bezel and lit
    LED, leaving out the pixels of `coveredLater`, whole pixels that opaque LED
    bodies drawn afterwards cover completely (see MeterInk::fillRoundedAround).
    Call them inside a MeterInkScope that is on whole pixels; the pixels come
    out exactly as the plain calls above draw them. */
void drawLedBezel (juce::Graphics& g, juce::Rectangle<float> area, float corner,
                   std::span<const juce::Rectangle<int>> coveredLater);
void drawLitSegment (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner,
                     std::span<const juce::Rectangle<int>> coveredLater);

/** A run of dark LEDs, drawn as drawUnlitSegment draws each of them but as
    few shapes: all the bodies, then the washes of each colour. The pixels
    are the same only when no two LEDs reach into the same device pixel: call
    it inside a MeterInkScope that is on whole pixels, for LEDs at least a
    pixel apart. colours holds the wash colour of each of the areas. */
void drawUnlitSegments (juce::Graphics& g, std::span<const juce::Rectangle<float>> areas,
                        std::span<const juce::Colour> colours, float corner);

namespace RackLedColours
{
    const juce::Colour bezelBody { 0xff04060b };
    const juce::Colour unlitBody { 0xff0a0e16 };
}

} // namespace Norvane
