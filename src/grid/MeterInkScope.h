#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane
{

/** Draws a group of meter shapes under one clip narrowed to the group's bounds.

    The software renderer sizes the scan tables of every shape to the whole
    clip, so each MeterInk fill narrows the clip to its own shape, which costs a
    saved state and a new clip region per shape. A meter made of a few dozen
    small shapes does that once for all of them inside a scope: while a scope
    is open on a thread, the MeterInk fills on that thread leave the clip as it
    is. Narrowing to bounds that hold every shape changes no pixel.

    A scope also finds out, once, whether the context draws whole user pixels
    onto whole device pixels (no scaling but by whole numbers, no fractional
    offset). Only then do whole pixels that a shape covers completely mean
    whole device pixels, which is what skipping pixels that a later opaque
    shape covers relies on.

    Scopes nest; an inner one inherits the outer one's answer. Create and
    destroy them in order on the thread that owns the context.
*/
class MeterInkScope final
{
public:
    MeterInkScope (juce::Graphics& g, juce::Rectangle<float> bounds);
    ~MeterInkScope();

    /** False when nothing of the bounds is inside the clip: draw nothing. */
    bool isVisible() const noexcept  { return visible; }

    /** True when user pixels are whole device pixels (see above). */
    bool isOnWholePixels() const noexcept  { return wholePixels; }

    /** The innermost scope open on the calling thread, or nullptr. */
    static const MeterInkScope* current() noexcept;

private:
    juce::Graphics::ScopedSaveState saved;
    const MeterInkScope* outer;
    bool visible = false, wholePixels = false;

    JUCE_DECLARE_NON_COPYABLE (MeterInkScope)
};

} // namespace Norvane
