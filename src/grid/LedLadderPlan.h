#pragma once

#include <juce_graphics/juce_graphics.h>

#include "grid/MeterGeometry.h"
#include "grid/MeterLevels.h"
#include "look/ThemePalette.h"

namespace Norvane
{

/** How one element of a ladder is drawn. */
enum class LedState
{
    unlit,
    lit,
    peak    ///< a Rack LED above the lit run, lit brighter to show the peak
};

struct LadderLed
{
    juce::Rectangle<float> bounds;
    LedState state = LedState::unlit;
    juce::Colour colour;                ///< the fill (Classic) or the LED's colour (Rack)
    bool holdOutline = false;           ///< Rack: an outline marks the held level
};

/** Where the elements of a vertical LED ladder lie and how each is lit: the
    segmented Classic meter and the Rack meter. Elements are counted from the
    bottom and worked out on demand, so the plan holds no storage whatever the
    count. A ladder too short for its elements has none.

    Pure and allocation-free: any thread may build and read one.
*/
class LedLadderPlan final
{
public:
    /** Classic, segments >= 1: segments 2 px apart; a segment is lit up to the
        peak, and the held segment is lit the same way. */
    static LedLadderPlan classic (const ThemePalette& palette, juce::Rectangle<float> area,
                                  const MeterLevels& levels, int segments) noexcept;

    /** Rack: LEDs lit up to the RMS level (halves round up), a brighter LED at
        the peak and an outline on the held LED, both only above the lit run.
        segments <= 0 picks one LED per 7 px of height, at least 6. */
    static LedLadderPlan rack (const ThemePalette& palette, juce::Rectangle<float> area,
                               const MeterLevels& levels, int segments) noexcept;

    /** How many elements the ladder has (0 when they would be empty). */
    int size() const noexcept { return count; }

    LadderLed led (int index) const noexcept;

    float ledHeight() const noexcept { return height; }
    float gapBetween() const noexcept { return gap; }

    /** The outline colour of the held LED. */
    juce::Colour holdOutlineColour() const noexcept { return holdColour; }

private:
    LedLadderPlan() = default;

    bool isRack = false;
    juce::Rectangle<float> area;
    int count = 0;
    float height = 0.0f, gap = 0.0f;
    int lit = 0, peakIndex = -1, holdIndex = -1;
    MeterGeometry::Zones zones;
    juce::Colour unlitFill, holdColour;
};

} // namespace Norvane
