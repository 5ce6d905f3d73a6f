#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>

namespace Norvane
{

/** The trend line of a series of 0..1 values across an area: the points span
    the full width, a negative value leaves a gap and the next value starts a
    new sub-path. Fewer than two values give an empty path. */
juce::Path makeSparklinePath (std::span<const float> values, juce::Rectangle<float> area);

} // namespace Norvane
