#pragma once

#include "grid/DevicePixels.h"

namespace Norvane
{

/** One drawing of a view kept as an image of the device pixels it covers
    (see DevicePixels), for a band repainted often with the same content: it is
    drawn again only when its content, its area or the context's placement
    changes, and otherwise copied back, pixel for pixel what drawing it gives.
    Contexts that are not the software renderer are drawn the plain way.
    Message thread only.
*/
class KeptDrawing final
{
public:
    /** Draws `draw` over `area`, whose pixels must already hold an opaque
        `underlay` fill (the image carries it). `content` names everything the
        drawing shows; equal content draws equal pixels. */
    void draw (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour underlay, const juce::StringArray& content,
               const std::function<void (juce::Graphics&)>& drawing);

    /** How many times the drawing was made into an image so far. */
    int getRenders() const noexcept  { return renders; }

private:
    juce::StringArray shownContent;
    DevicePixels::Placement placement;
    juce::Colour shownUnderlay;
    juce::Rectangle<int> shownArea;
    juce::Image image;
    int renders = 0;
};

} // namespace Norvane
