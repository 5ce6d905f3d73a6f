#include "grid/MeterInkScope.h"

namespace Norvane
{

namespace
{
    thread_local const MeterInkScope* innermost = nullptr;

    /** Narrows the clip to one user pixel and reads it back: the bounds come
        back as that same pixel only when the pixel is a whole device pixel, or
        a whole block of them. Any scaling but by whole numbers, and any
        fractional offset, grows or empties it. */
    bool drawsOnWholePixels (juce::Graphics& g)
    {
        const auto clip = g.getClipBounds();

        if (clip.isEmpty())
            return false;

        const juce::Graphics::ScopedSaveState probing (g);
        const juce::Rectangle<int> pixel { clip.getX(), clip.getY(), 1, 1 };
        return g.reduceClipRegion (pixel) && g.getClipBounds() == pixel;
    }
}

MeterInkScope::MeterInkScope (juce::Graphics& g, juce::Rectangle<float> bounds)
    : saved (g), outer (innermost)
{
    // A pixel of margin, so that no rounding of a scaled context cuts into a shape.
    visible = g.reduceClipRegion (bounds.getSmallestIntegerContainer().expanded (1));
    wholePixels = visible && (outer != nullptr ? outer->wholePixels : drawsOnWholePixels (g));
    innermost = this;
}

MeterInkScope::~MeterInkScope()
{
    innermost = outer;
}

const MeterInkScope* MeterInkScope::current() noexcept
{
    return innermost;
}

} // namespace Norvane
