#include "grid/KeptDrawing.h"

namespace Norvane
{

void KeptDrawing::draw (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour underlay, const juce::StringArray& content,
                        const std::function<void (juce::Graphics&)>& drawing)
{
    if (area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    const auto now = DevicePixels::placementOf (g);

    if (! now.has_value() || now->isRotated || ! underlay.isOpaque())
    {
        drawing (g);
        return;
    }

    const auto pixels = DevicePixels::pixelsCovered (*now, area);

    if (pixels.getX() < 0 || pixels.getY() < 0)
    {
        drawing (g);
        return;
    }

    if (image.isNull() || content != shownContent || area != shownArea || underlay != shownUnderlay
        || ! DevicePixels::samePlacement (*now, placement))
    {
        image = DevicePixels::renderOnPixels (*now, pixels, underlay, drawing);
        shownContent = content;
        shownArea = area;
        shownUnderlay = underlay;
        placement = *now;
        ++renders;
    }

    DevicePixels::drawImageOnPixels (g, image, pixels.getPosition());
}

} // namespace Norvane
