#include "grid/MeterInk.h"

#include "grid/MeterInkScope.h"

#include <cmath>

namespace Norvane::MeterInk
{

namespace
{
    juce::Path& scratchPath() noexcept
    {
        thread_local juce::Path path;
        path.clear();
        return path;
    }

    juce::Path& scratchStroke() noexcept
    {
        thread_local juce::Path stroke;
        return stroke;
    }

    /** Fills a path with the clip narrowed to the path's bounds (grown by a
        pixel, so that no rounding of a scaled context can cut into it). The
        narrowing changes no pixel: the shape has no coverage outside it.
        Inside a MeterInkScope the clip is narrow already. */
    void fillNarrowed (juce::Graphics& g, const juce::Path& path)
    {
        if (MeterInkScope::current() != nullptr)
        {
            g.fillPath (path);
            return;
        }

        const juce::Graphics::ScopedSaveState saved (g);

        if (g.reduceClipRegion (path.getBounds().getSmallestIntegerContainer().expanded (1)))
            g.fillPath (path);
    }

    void fillRoundedWith (juce::Graphics& g, juce::Rectangle<float> area, float corner, const juce::FillType& fill)
    {
        if (area.isEmpty())
            return;

        auto& path = scratchPath();
        path.addRoundedRectangle (area, corner);
        g.setFillType (fill);
        fillNarrowed (g, path);
    }

    void strokeNarrowed (juce::Graphics& g, const juce::Path& path, float thickness)
    {
        // What Graphics::strokePath does, with a stroke path that is reused.
        auto& stroke = scratchStroke();
        juce::PathStrokeType (thickness).createStrokedPath (stroke, path, {},
                                                            g.getInternalContext().getPhysicalPixelScaleFactor());
        fillNarrowed (g, stroke);
    }
}

void fillRounded (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner)
{
    fillRoundedWith (g, area, corner, juce::FillType (colour));
}

void fillRoundedSet (juce::Graphics& g, std::span<const juce::Rectangle<float>> areas, juce::Colour colour, float corner)
{
    auto& path = scratchPath();

    for (const auto& area : areas)
        if (! area.isEmpty())
            path.addRoundedRectangle (area, corner);

    if (path.isEmpty())
        return;

    g.setColour (colour);
    fillNarrowed (g, path);
}

juce::Rectangle<int> coveredPixels (juce::Rectangle<float> area, float corner) noexcept
{
    // Path::addRoundedRectangle limits the radius to half the width and height.
    // The renderer places edges to 1/256 px, so where a corner ends right on a
    // pixel boundary that pixel may come out a hair short of full: keep clear.
    constexpr float edgeMargin = 1.0f / 32.0f;
    const auto radius = juce::jlimit (0.0f, 0.5f * juce::jmin (area.getWidth(), area.getHeight()), corner) + edgeMargin;
    const auto left = (int) std::ceil (area.getX() + radius), right = (int) std::floor (area.getRight() - radius);
    const auto top = (int) std::ceil (area.getY()), bottom = (int) std::floor (area.getBottom());

    if (right <= left || bottom <= top)
        return {};

    return { left, top, right - left, bottom - top };
}

void fillRoundedAround (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner,
                        std::span<const juce::Rectangle<int>> skip)
{
    if (area.isEmpty())
        return;

    auto& path = scratchPath();
    path.addRoundedRectangle (area, corner);

    // Holes wound against the outline: inside one the winding sums to 0. Each
    // lies on whole pixels the outline covers completely, so every other pixel
    // keeps exactly the coverage it had. (Where two holes overlapped the
    // winding would be -1 and fill again, which the cover drawn later hides.)
    const auto outline = coveredPixels (area, corner);

    for (const auto& s : skip)
    {
        const auto hole = s.getIntersection (outline).toFloat();

        if (hole.isEmpty())
            continue;

        path.startNewSubPath (hole.getTopLeft());
        path.lineTo (hole.getBottomLeft());
        path.lineTo (hole.getBottomRight());
        path.lineTo (hole.getTopRight());
        path.closeSubPath();
    }

    g.setColour (colour);
    fillNarrowed (g, path);
}

void fillRounded (juce::Graphics& g, juce::Rectangle<float> area, const juce::ColourGradient& gradient, float corner)
{
    fillRoundedWith (g, area, corner, juce::FillType (gradient));
}

void strokeRounded (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner, float thickness)
{
    if (area.isEmpty())
        return;

    auto& path = scratchPath();
    path.addRoundedRectangle (area, corner);
    g.setColour (colour);
    strokeNarrowed (g, path, thickness);
}

void fillPlain (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // The renderer already sizes a rectangle's tables to the rectangle.
    if (area.isEmpty())
        return;

    g.setColour (colour);
    g.fillRect (area);
}

void fillCircle (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    if (area.isEmpty())
        return;

    auto& path = scratchPath();
    path.addEllipse (area);
    g.setColour (colour);
    fillNarrowed (g, path);
}

void strokeCircle (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float thickness)
{
    // Only the dot rows outline circles, five at most: not worth a path of our own.
    if (area.isEmpty())
        return;

    g.setColour (colour);
    g.drawEllipse (area, thickness);
}

void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Colour colour)
{
    auto& path = scratchPath();
    path.addTriangle (a, b, c);
    g.setColour (colour);
    fillNarrowed (g, path);
}

} // namespace Norvane::MeterInk
