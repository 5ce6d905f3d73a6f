#pragma once

#include <juce_graphics/juce_graphics.h>

#include "grid/MeterLook.h"
#include "look/ThemePalette.h"

#include <array>
#include <optional>

namespace Norvane
{

/** One step, segment or dot of a five-step indicator. */
struct StepElement
{
    juce::Rectangle<float> bounds;
    bool lit = false;
    juce::Colour colour;    ///< the fill, or for an unlit Rack LED the colour of its faint wash
};

/** Where the parts of a five-step indicator lie and how each is lit: the
    vertical bar, the horizontal segment meter and the dot row, in the three
    looks. lit is held in 0..5; parts that would have no size are left out.

    Pure and allocation-free: any thread may build and read one.
*/
struct StepIndicatorPlan
{
    static constexpr int numSteps = 5;

    /** A gradient-filled rectangle: the Modern bar's fill. */
    struct GradientFill
    {
        juce::Rectangle<float> bounds;
        float corner = 0.0f;
        juce::Colour fromColour, toColour;
        juce::Point<float> from, to;
    };

    MeterLook look = MeterLook::classic;
    int lit = 0;

    /** Rack: the recessed frame behind the LEDs. */
    std::optional<juce::Rectangle<float>> bezel;
    float bezelCorner = 2.5f;

    /** Classic and Rack steps, or the dots and pills of the dot row; empty when
        they would have no size. */
    std::array<StepElement, numSteps> elements {};
    int numElements = 0;
    float elementCorner = 0.0f;

    /** Modern bar and segment meter: a trough, a gradient fill up to the lit
        count and four dark dividers over it. */
    std::optional<juce::Rectangle<float>> trough;
    juce::Colour troughColour;
    float troughCorner = 0.0f;
    std::optional<GradientFill> fill;
    std::array<juce::Rectangle<float>, numSteps - 1> dividers {};
    int numDividers = 0;
    juce::Colour dividerColour;

    /** The vertical five-step bar, filling from the bottom. */
    static StepIndicatorPlan bar (const ThemePalette& palette, int style, juce::Rectangle<float> area,
                                  int lit, juce::Colour colour) noexcept;

    /** The horizontal five-segment meter, filling from the left. */
    static StepIndicatorPlan segments (const ThemePalette& palette, int style, juce::Rectangle<float> area,
                                       int lit, juce::Colour colour) noexcept;

    /** Five dots (pills in Modern) lit from the left. */
    static StepIndicatorPlan dots (const ThemePalette& palette, int style, juce::Rectangle<float> area,
                                   int lit, juce::Colour colour) noexcept;

    /** A lit count held in 0..5: 0 or less lights none, 5 or more all. */
    static int clampLit (int lit) noexcept { return juce::jlimit (0, numSteps, lit); }
};

} // namespace Norvane
