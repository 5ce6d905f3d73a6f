#include "grid/CellPaintCache.h"

#include <algorithm>

namespace Norvane
{
namespace
{
    void paintPlainly (juce::Graphics& g, const CellPaintInput& input, juce::Colour underlay)
    {
        g.fillAll (underlay);
        paintChannelCell (g, input);
    }
}

void CellPaintCache::paint (juce::Graphics& g, const CellPaintInput& input, juce::Colour underlay)
{
    ++paints;
    const auto placement = DevicePixels::placementOf (g);

    if (input.sizeMode == 2 || input.flashAlpha.has_value() || ! underlay.isOpaque()
        || ! placement.has_value() || placement->isRotated)
    {
        paintPlainly (g, input, underlay);
        return;
    }

    const auto pixels = DevicePixels::pixelsCovered (*placement, { input.width, input.height });

    if (pixels.isEmpty())
        return;

    if (pixels.getX() < 0 || pixels.getY() < 0)
    {
        paintPlainly (g, input, underlay);
        return;
    }

    DevicePixels::drawImageOnPixels (g, stillImage (input, *placement, pixels, underlay), pixels.getPosition());
    paintChannelCellLayer (g, input, CellLayer::moving);
}

const juce::Image& CellPaintCache::stillImage (const CellPaintInput& input, const DevicePixels::Placement& placement,
                                               juce::Rectangle<int> pixels, juce::Colour underlay)
{
    auto key = CellStillKey::of (input);

    for (auto& entry : entries)
    {
        if (entry.key == key && DevicePixels::samePlacement (entry.placement, placement) && entry.underlay == underlay)
        {
            entry.lastUsed = paints;
            return entry.image;
        }
    }

    auto image = DevicePixels::renderOnPixels (placement, pixels, underlay, [&input] (juce::Graphics& g)
    {
        paintChannelCellLayer (g, input, CellLayer::still);
    });

    ++stillRenders;

    if (entries.size() >= maxEntries)
        entries.erase (std::min_element (entries.begin(), entries.end(),
                                         [] (const Entry& a, const Entry& b) { return a.lastUsed < b.lastUsed; }));

    entries.push_back ({ std::move (key), placement, underlay, std::move (image), paints });
    return entries.back().image;
}

} // namespace Norvane
