#pragma once

#include <juce_graphics/juce_graphics.h>

#include "look/ThemePalette.h"

namespace Norvane
{

/** Small pieces of arithmetic that every meter plan shares. Pure functions:
    safe to call from any thread. */
namespace MeterGeometry
{
    /** A rectangle whose width and height never go below 0, so that an area too
        small for an element yields an empty element instead of a flipped one. */
    juce::Rectangle<float> box (float x, float y, float w, float h) noexcept;

    /** The area grown by the same amount on every side, never below 0 in size. */
    juce::Rectangle<float> grown (juce::Rectangle<float> area, float amount) noexcept;

    /** A level as the meters use it: a value that is not finite counts as 0. */
    float finiteOr0 (float value) noexcept;

    /** A level clamped to 0..1 (0 when not finite). */
    float unitLevel (float value) noexcept;

    /** The three level zones of a meter: green below 0.7, amber below 0.88,
        red from there up; position 0 is the bottom of a meter and 1 its top. */
    struct Zones
    {
        juce::Colour green, amber, red;

        static Zones of (const ThemePalette& palette) noexcept;
        juce::Colour at (float position) const noexcept;
    };

    /** The index of the ladder element that a level reaches, ceil (count x level) - 1,
        or -1 when the level is at or below threshold or reaches no element.
        Safe for any finite level, however large. */
    int reachedIndex (int count, float level, float threshold) noexcept;
}

} // namespace Norvane
