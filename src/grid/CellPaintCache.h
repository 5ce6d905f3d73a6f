#pragma once

#include "grid/CellPaintKey.h"
#include "grid/DevicePixels.h"

#include <vector>

namespace Norvane
{

/** Paints a channel cell from a kept image of its still layer (CellLayer),
    drawn again only when something it shows changes, with the moving layer
    drawn over it on every paint.

    The image holds the device pixels the cell covers, drawn on the underlay
    with exactly the context's transform. That matters: the renderer works in
    single precision on device positions, so the same shape drawn a whole
    number of pixels further on can differ in the last bit of an edge pixel.
    Drawn where the context would draw it, the image copied back with the
    moving layer over it is exactly what filling the underlay and painting the
    whole cell gives. An image is kept for each level state and each place
    the window's repaints put the cell at (a few, the least used let go).
    Contexts that are not the software renderer, rotated ones, the solo layout
    and flashes are painted the plain way. Message thread only.
*/
class CellPaintCache final
{
public:
    /** Fills the clip with `underlay` (opaque) and paints the cell over it. */
    void paint (juce::Graphics& g, const CellPaintInput& input, juce::Colour underlay);

    /** How many times the still layer was drawn into an image so far. */
    int getStillRenders() const noexcept  { return stillRenders; }

private:
    struct Entry
    {
        CellStillKey key;
        DevicePixels::Placement placement;
        juce::Colour underlay;
        juce::Image image;
        juce::uint64 lastUsed = 0;
    };

    const juce::Image& stillImage (const CellPaintInput& input, const DevicePixels::Placement& placement,
                                   juce::Rectangle<int> pixels, juce::Colour underlay);

    static constexpr size_t maxEntries = 6;

    std::vector<Entry> entries;
    juce::uint64 paints = 0;
    int stillRenders = 0;
};

} // namespace Norvane
