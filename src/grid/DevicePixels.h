#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

namespace Norvane
{

/** Where a software-rendered context puts user space on its device pixels,
    for drawing that keeps images of what it drew and must put them back on
    exactly the same pixels.

    juce::Graphics does not tell its transform, so this reads it from the
    software renderer (the only one this desk paints with); any other context
    answers nothing and the caller draws the plain way. On the thread that owns
    the context.
*/
namespace DevicePixels
{
    using Placement = juce::RenderingHelpers::TranslationOrTransform;

    /** The context's current placement, or nothing when it is not the software renderer. */
    std::optional<Placement> placementOf (juce::Graphics& g);

    /** Sets the placement of a software context: drawing through it then
        computes every device position exactly as a context placed so would. */
    void place (juce::LowLevelGraphicsSoftwareRenderer& context, const Placement& placement);

    bool samePlacement (const Placement& a, const Placement& b) noexcept;

    /** The device pixels that a user-space rectangle touches under a placement. */
    juce::Rectangle<int> pixelsCovered (const Placement& placement, juce::Rectangle<int> area);

    /** An opaque image of the device pixels `pixels` (at or right and below
        the device origin): an `underlay` fill with `draw` drawn over it through
        exactly `placement`, so that every position is computed as a context so
        placed computes it. Message thread only. */
    juce::Image renderOnPixels (const Placement& placement, juce::Rectangle<int> pixels, juce::Colour underlay,
                                const std::function<void (juce::Graphics&)>& draw);

    /** Draws `draw` through the context over `pixels`, which must already
        hold an opaque `underlay` fill, and returns what renderOnPixels would:
        an image of those pixels as drawn, the underlay included. Where the
        context's clip takes in every one of `pixels` the drawing is made once,
        on the context, and its pixels are copied out, so keeping it costs no
        more than drawing it; otherwise it is made through renderOnPixels and
        copied onto the context. The context must be the software renderer,
        placed at `placement`. */
    juce::Image drawAndKeep (juce::Graphics& g, const Placement& placement, juce::Rectangle<int> pixels,
                             juce::Colour underlay, const std::function<void (juce::Graphics&)>& draw);

    /** Copies an opaque image (every pixel at full alpha) onto the device
        pixels starting at `topLeft`, whatever the context's transform; the clip
        still applies. The context must be the software renderer. */
    void drawImageOnPixels (juce::Graphics& g, const juce::Image& image, juce::Point<int> topLeft);
}

} // namespace Norvane
