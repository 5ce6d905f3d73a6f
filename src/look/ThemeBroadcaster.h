#pragma once

#include <juce_events/juce_events.h>

#include "look/MeterStyle.h"
#include "look/ThemePalette.h"

namespace Norvane
{

/** Holds the colour theme and the meter style every view paints with.

    Writers set the field first and then call sendChangeMessage(); views read
    both fields at the start of each paint. Message thread only.
*/
class ThemeBroadcaster final : public juce::ChangeBroadcaster
{
public:
    ThemeBroadcaster() = default;

    /** 0 selects the dark palette, anything else the light one. Never saved. */
    int lightMode = 0;

    /** A MeterStyle value; Modern until settings say otherwise. */
    int meterStyle = MeterStyle::modern;

    const ThemePalette& palette() const noexcept { return paletteForLightMode (lightMode); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeBroadcaster)
};

} // namespace Norvane
