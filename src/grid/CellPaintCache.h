#pragma once

#include "grid/CellPaintKey.h"
#include "grid/DevicePixels.h"

#include <optional>
#include <vector>

namespace Norvane
{

/** Paints a channel cell from a kept image of its still layer (CellLayer),
    drawn again only when something it shows changes, with the moving layer
    drawn over it on every paint.

    The image holds the device pixels the cell covers, drawn with exactly the
    context's transform. That matters: the renderer works in single precision
    on device positions, so the same shape drawn a whole number of pixels
    further on can differ in the last bit of an edge pixel. Drawn where the
    context would draw it, the image copied back with the moving layer over it
    is exactly what filling the underlay and painting the whole cell gives.
    An image is kept for each level state and each place the window's repaints
    put the cell at (a few, the least used let go).

    A paint that finds no image draws the cell directly, as if nothing were
    kept: a style, theme, size or view change, or every step of a window
    resize, changes every cell at once, and that frame must cost no more than
    drawing them. Only when the next paint shows the same still layer in the
    same place is it kept, from the pixels that paint draws on the context.
    Contexts that are not the software renderer, rotated ones, the solo layout
    and flashes are painted the plain way. Message thread only.
*/
class CellPaintCache final
{
public:
    /** Fills the clip with `underlay` (opaque) and paints the cell over it. */
    void paint (juce::Graphics& g, const CellPaintInput& input, juce::Colour underlay);

    /** How many times the still layer was kept as an image so far. */
    int getStillRenders() const noexcept  { return stillRenders; }

    /** How many paints found no image and drew the cell directly. */
    int getDirectPaints() const noexcept  { return directPaints; }

private:
    /** A still layer in one place. */
    struct Shown
    {
        CellStillKey key;
        DevicePixels::Placement placement;
        juce::Colour underlay;

        bool matches (const CellStillKey& otherKey, const DevicePixels::Placement& otherPlacement,
                      juce::Colour otherUnderlay) const;
    };

    struct Entry
    {
        Shown shown;
        juce::Image image;
        juce::uint64 lastUsed = 0;
    };

    static constexpr size_t maxEntries = 6;

    std::vector<Entry> entries;

    // What the last paint that found no image drew directly.
    std::optional<Shown> drawnDirectly;

    juce::uint64 paints = 0;
    int stillRenders = 0;
    int directPaints = 0;
};

} // namespace Norvane
