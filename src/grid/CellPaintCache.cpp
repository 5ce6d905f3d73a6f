/*
 * Implements the cache's paint. Each call first rules out contexts it cannot cache. It then looks
 * for a kept still image that matches the key, placement and underlay, and otherwise draws
 * directly. A miss becomes a kept image only on the next paint that matches drawnDirectly. Entries
 * are evicted least recently used, judged by the paints counter.
 */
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

bool CellPaintCache::Shown::matches (const CellStillKey& otherKey, const DevicePixels::Placement& otherPlacement,
                                     juce::Colour otherUnderlay) const
{
    return key == otherKey && DevicePixels::samePlacement (placement, otherPlacement) && underlay == otherUnderlay;
}

void CellPaintCache::paint (juce::Graphics& g, const CellPaintInput& input, juce::Colour underlay)
{
    ++paints;
    const auto placement = DevicePixels::placementOf (g);

    // These cases skip the cache entirely: they neither count a direct paint nor touch
    // drawnDirectly.
    if (input.sizeMode == 2 || input.flashAlpha.has_value() || ! underlay.isOpaque()
        || ! placement.has_value() || placement->isRotated)
    {
        paintPlainly (g, input, underlay);
        return;
    }

    const auto pixels = DevicePixels::pixelsCovered (*placement, { input.width, input.height });

    // A cell that covers no device pixel draws nothing at all.
    if (pixels.isEmpty())
        return;

    // A negative pixel origin falls back to plain painting.
    if (pixels.getX() < 0 || pixels.getY() < 0)
    {
        paintPlainly (g, input, underlay);
        return;
    }

    auto key = CellStillKey::of (input);

    for (auto& entry : entries)
    {
        if (entry.shown.matches (key, *placement, underlay))
        {
            // Restamping on each hit keeps images in current use away from eviction.
            entry.lastUsed = paints;
            DevicePixels::drawImageOnPixels (g, entry.image, pixels.getPosition());
            paintChannelCellLayer (g, input, CellLayer::moving);
            return;
        }
    }

    // A first sighting, or a change since the last miss, paints plainly and only records what was
    // shown.
    if (! drawnDirectly.has_value() || ! drawnDirectly->matches (key, *placement, underlay))
    {
        ++directPaints;
        paintPlainly (g, input, underlay);
        drawnDirectly = Shown { std::move (key), *placement, underlay };
        return;
    }

    // The still layer held since the last paint: keep it.
    g.fillAll (underlay);
    auto image = DevicePixels::drawAndKeep (g, *placement, pixels, underlay, [&input] (juce::Graphics& kg)
    {
        paintChannelCellLayer (kg, input, CellLayer::still);
    });
    paintChannelCellLayer (g, input, CellLayer::moving);
    ++stillRenders;

    // At six entries the one with the smallest lastUsed goes. With stamps 4, 9 and 7, the entry
    // stamped 4 is erased.
    if (entries.size() >= maxEntries)
        entries.erase (std::min_element (entries.begin(), entries.end(),
                                         [] (const Entry& a, const Entry& b) { return a.lastUsed < b.lastUsed; }));

    // Stamped with the current paint count, so the new image ranks as the most recent.
    entries.push_back ({ std::move (*drawnDirectly), std::move (image), paints });
    drawnDirectly.reset();
}

} // namespace Norvane
