#include "grid/CellPaintCache.h"

#include <algorithm>
#include <cstring>

namespace Norvane
{
namespace
{
    bool samePlacement (const DevicePixels::Placement& a, const DevicePixels::Placement& b) noexcept
    {
        if (a.isOnlyTranslated != b.isOnlyTranslated)
            return false;

        return a.isOnlyTranslated ? a.offset == b.offset
                                  : a.complexTransform == b.complexTransform && a.isRotated == b.isRotated;
    }

    void paintPlainly (juce::Graphics& g, const CellPaintInput& input, juce::Colour underlay)
    {
        g.fillAll (underlay);
        paintChannelCell (g, input);
    }

    /** The device pixels a cell of this size covers under a placement. */
    juce::Rectangle<int> devicePixels (const DevicePixels::Placement& placement, int width, int height)
    {
        if (placement.isOnlyTranslated)
            return { placement.offset.x, placement.offset.y, width, height };

        return juce::Rectangle<float> ((float) width, (float) height).transformedBy (placement.complexTransform)
                   .getSmallestIntegerContainer();
    }

    /** Where still layers are drawn at their true device position before their
        pixels are copied out: as large as the largest context seen. */
    juce::Image& scratchCanvas (juce::Point<int> bottomRight)
    {
        static juce::Image canvas;

        if (canvas.getWidth() < bottomRight.x || canvas.getHeight() < bottomRight.y)
            canvas = juce::Image (juce::Image::ARGB, std::max (canvas.getWidth(), bottomRight.x),
                                  std::max (canvas.getHeight(), bottomRight.y), false);

        return canvas;
    }

    void copyPixels (juce::Image& from, juce::Rectangle<int> area, juce::Image& to)
    {
        const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                              juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData target (to, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
            std::memcpy (target.getLinePointer (y), source.getLinePointer (y), (size_t) (area.getWidth() * source.pixelStride));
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

    const auto pixels = devicePixels (*placement, input.width, input.height);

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
        if (entry.key == key && samePlacement (entry.placement, placement) && entry.underlay == underlay)
        {
            entry.lastUsed = paints;
            return entry.image;
        }
    }

    auto& canvas = scratchCanvas (pixels.getBottomRight());
    canvas.clear (pixels, underlay);

    {
        juce::LowLevelGraphicsSoftwareRenderer context (canvas, {}, juce::RectangleList<int> (pixels));
        DevicePixels::place (context, placement);
        juce::Graphics g (context);
        paintChannelCellLayer (g, input, CellLayer::still);
    }

    ++stillRenders;

    if (entries.size() >= maxEntries)
        entries.erase (std::min_element (entries.begin(), entries.end(),
                                         [] (const Entry& a, const Entry& b) { return a.lastUsed < b.lastUsed; }));

    Entry entry { std::move (key), placement, underlay, juce::Image (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), false), paints };
    copyPixels (canvas, pixels, entry.image);
    entries.push_back (std::move (entry));
    return entries.back().image;
}

} // namespace Norvane
