#pragma once

#include "grid/DevicePixels.h"

namespace Norvane
{

/** One drawing of a view kept as an image of the device pixels it covers
    (see DevicePixels), for a band repainted often with the same content: it is
    copied back, pixel for pixel what drawing it gives, while its content, its
    area and the context's placement stay as they were.

    A draw that changes any of them draws directly, as if nothing were kept,
    so that a frame where everything changes (a resize) costs no more than
    drawing; the next draw that shows the same keeps the image, from the pixels
    it draws on the context. Contexts that are not the software renderer are
    drawn the plain way. Message thread only.
*/
class KeptDrawing final
{
public:
    /** Draws `draw` over `area`, whose pixels must already hold an opaque
        `underlay` fill (the image carries it). `content` names everything the
        drawing shows; equal content draws equal pixels. */
    void draw (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour underlay, const juce::StringArray& content,
               const std::function<void (juce::Graphics&)>& drawing);

    /** How many times the drawing was kept as an image so far. */
    int getRenders() const noexcept  { return renders; }

private:
    juce::StringArray shownContent;
    DevicePixels::Placement placement;
    juce::Colour shownUnderlay;
    juce::Rectangle<int> shownArea;   // empty before the first draw
    juce::Image image;                // null until the same was drawn twice running
    int renders = 0;
};

} // namespace Norvane
