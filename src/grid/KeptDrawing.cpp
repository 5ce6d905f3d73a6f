/*
 * Draws a band directly or by copying a kept image. A draw whose content, area, underlay or
 * placement differs from the last one records them and draws directly. The next identical draw
 * renders the image and keeps it, and later identical draws copy that image back.
 */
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

    // Negative pixel coordinates fall back to plain drawing and leave the kept state untouched.
    if (pixels.getX() < 0 || pixels.getY() < 0)
    {
        drawing (g);
        return;
    }

    const auto same = content == shownContent && area == shownArea && underlay == shownUnderlay
                   && DevicePixels::samePlacement (*now, placement);

    if (! same)
    {
        image = {};
        shownContent = content;
        shownArea = area;
        shownUnderlay = underlay;
        placement = *now;
        drawing (g);
        return;
    }

    if (image.isNull())
    {
        image = DevicePixels::drawAndKeep (g, *now, pixels, underlay, drawing);
        ++renders;
        return;
    }

    DevicePixels::drawImageOnPixels (g, image, pixels.getPosition());
}

} // namespace Norvane
