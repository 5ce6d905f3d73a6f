#pragma once

#include <juce_graphics/juce_graphics.h>

#include "grid/MeterLevels.h"
#include "look/ThemePalette.h"

#include <optional>

namespace Norvane
{

/** The continuous Classic meter: a trough, a bar up to the peak (filled with a
    gradient that spans the whole trough) and a hold mark. */
struct ClassicBarPlan
{
    juce::Rectangle<float> trough;
    juce::Colour troughColour;
    std::optional<juce::Rectangle<float>> bar;
    std::optional<juce::Rectangle<float>> holdMark;
    juce::Colour holdColour;

    static ClassicBarPlan make (const ThemePalette& palette, juce::Rectangle<float> area,
                                const MeterLevels& levels) noexcept;
};

} // namespace Norvane
