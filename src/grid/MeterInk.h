#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>

namespace Norvane
{

/** The few drawing calls the meter painters are made of. Each draws exactly
    what the juce::Graphics call of the same shape draws; empty shapes draw
    nothing.

    They are built for a meter repainted 64 times per frame: a shape's path is
    assembled in a scratch path owned by the calling thread, so nothing is
    allocated for it, and the shape is filled with the clip narrowed to its
    own bounds, because the software renderer otherwise sizes its scan tables
    to the whole clip, however small the shape is (inside a MeterInkScope the
    scope narrows it once for a group of shapes). Any thread may call them
    with its own context.
*/
namespace MeterInk
{
    /** A rounded rectangle, as Graphics::fillRoundedRectangle. */
    void fillRounded (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner);

    /** The same with a gradient. */
    void fillRounded (juce::Graphics& g, juce::Rectangle<float> area, const juce::ColourGradient& gradient, float corner);

    /** Rounded rectangles of one colour filled as one shape, which spares the
        renderer a scan table per rectangle. That draws exactly what filling
        them one by one draws only when no two of them reach into the same
        device pixel: on whole pixels (MeterInkScope::isOnWholePixels), when
        they lie at least a pixel apart. */
    void fillRoundedSet (juce::Graphics& g, std::span<const juce::Rectangle<float>> areas, juce::Colour colour, float corner);

    /** A rounded rectangle in a colour, leaving out the whole pixels of the
        `skip` rectangles that it covers completely. For a shape that opaque
        shapes drawn after it cover in part anyway: skipping what they cover
        spares the blending and changes no pixel. The skipped pixels must be
        whole device pixels (MeterInkScope::isOnWholePixels) that an opaque
        fill drawn later covers completely. */
    void fillRoundedAround (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner,
                            std::span<const juce::Rectangle<int>> skip);

    /** The whole pixels that a rounded rectangle covers completely (those
        between its straight edges); empty when there are none. */
    juce::Rectangle<int> coveredPixels (juce::Rectangle<float> area, float corner) noexcept;

    /** The outline of a rounded rectangle, as Graphics::drawRoundedRectangle. */
    void strokeRounded (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner, float thickness);

    /** A plain rectangle, as Graphics::fillRect. */
    void fillPlain (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

    /** The ellipse inscribed in an area, as Graphics::fillEllipse. */
    void fillCircle (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

    /** Its outline, as Graphics::drawEllipse. */
    void strokeCircle (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float thickness);

    /** A triangle, as Graphics::fillPath of a path holding it. */
    void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Colour colour);
}

} // namespace Norvane
