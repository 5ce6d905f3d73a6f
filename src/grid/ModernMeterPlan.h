#pragma once

#include <juce_graphics/juce_graphics.h>

#include "grid/MeterLevels.h"
#include "look/ThemePalette.h"

#include <array>
#include <optional>

namespace Norvane
{

/** The Modern meter: a body with dB ticks, an RMS bar with a gloss band, a
    peak line and a hold line with a small pointer at the right edge. */
struct ModernMeterPlan
{
    static constexpr std::array<float, 7> tickDecibels { -50.0f, -40.0f, -30.0f, -20.0f, -12.0f, -6.0f, -3.0f };

    juce::Rectangle<float> body;
    juce::Colour bodyColour, outlineColour, tickColour;
    std::array<juce::Rectangle<float>, tickDecibels.size()> ticks;

    std::optional<juce::Rectangle<float>> rmsBar, gloss;

    std::optional<juce::Rectangle<float>> peakLine;
    juce::Colour peakColour;

    std::optional<juce::Rectangle<float>> holdLine;
    juce::Colour holdColour;
    /** The pointer's corners: tip first, then the two on the right edge. */
    std::array<juce::Point<float>, 3> holdPointer;

    static ModernMeterPlan make (const ThemePalette& palette, juce::Rectangle<float> area,
                                 const MeterLevels& levels) noexcept;
};

} // namespace Norvane
