/*
 * Builds a vertical LED ladder's plan from a palette, an area and the meter levels. Each builder
 * fixes the element height, the gap, the lit count and the marker indices once. led() then places
 * element i, counted from the bottom, and colours it from the zone at its midpoint.
 */
#include "grid/LedLadderPlan.h"

#include "grid/MeterGeometry.h"

#include <cmath>

namespace Norvane
{

namespace
{
    // The largest element count worth laying out: beyond it every element of
    // any real meter is below a pixel. Keeps the count of a huge area an int.
    constexpr float maxAutoCount = 100000.0f;
}

LedLadderPlan LedLadderPlan::classic (const ThemePalette& palette, juce::Rectangle<float> area,
                                      const MeterLevels& levels, int segments) noexcept
{
    LedLadderPlan plan;
    plan.area = area;
    plan.gap = 2.0f;

    const auto n = juce::jmax (1, segments);
    // With 10 segments on 100 px, each is (100 - 2*9) / 10 = 8.2 px; a height of 0 or less leaves
    // count 0.
    plan.height = (area.getHeight() - plan.gap * (float) (n - 1)) / (float) n;
    plan.count = plan.height > 0.0f ? n : 0;

    // Every segment the peak touches is lit: a peak of 0.41 on 10 segments gives ceil(4.1) = 5.
    plan.lit = (int) std::ceil ((float) n * levels.peak);
    plan.holdIndex = MeterGeometry::reachedIndex (n, levels.hold, 0.01f);

    plan.zones = MeterGeometry::Zones::of (palette);
    plan.unlitFill = palette[PaletteRole::buttonFill].darker (0.25f);
    return plan;
}

LedLadderPlan LedLadderPlan::rack (const ThemePalette& palette, juce::Rectangle<float> area,
                                   const MeterLevels& levels, int segments) noexcept
{
    LedLadderPlan plan;
    plan.isRack = true;
    plan.area = area;

    const auto h = area.getHeight();
    // For segments <= 0, 70 px gives 10 LEDs and 28 px gives max(6, 4) = 6; the clamp keeps the
    // float of a huge height within int range.
    const auto n = segments > 0 ? segments
                                : juce::jmax (6, (int) juce::jlimit (0.0f, maxAutoCount, h / 7.0f));

    // The gap is 22% of an LED's share of the height, never below 1.5 px: 70 px with 10 LEDs gives
    // 1.54.
    plan.gap = juce::jmax (1.5f, 0.22f * h / (float) n);
    plan.height = (h - (float) (n - 1) * plan.gap) / (float) n;
    plan.count = plan.height > 0.0f ? n : 0;

    plan.lit = (int) std::lround ((float) n * levels.rms);
    plan.peakIndex = MeterGeometry::reachedIndex (n, levels.peak, 0.01f);
    plan.holdIndex = MeterGeometry::reachedIndex (n, levels.hold, 0.01f);

    plan.zones = MeterGeometry::Zones::of (palette);
    plan.holdColour = (levels.holdShowsClip() ? palette[PaletteRole::red]
                                              : palette[PaletteRole::primaryText]).withAlpha ((juce::uint8) 0xe6);
    return plan;
}

LadderLed LedLadderPlan::led (int index) const noexcept
{
    LadderLed led;
    led.bounds = MeterGeometry::box (area.getX(),
                                     area.getBottom() - (float) (index + 1) * height - (float) index * gap,
                                     area.getWidth(), height);

    const auto zone = zones.at (((float) index + 0.5f) / (float) count);

    if (! isRack)
    {
        const auto on = index < lit || index == holdIndex;
        led.state = on ? LedState::lit : LedState::unlit;
        led.colour = on ? zone : unlitFill;
        return led;
    }

    if (index < lit)
    {
        led.state = LedState::lit;
        led.colour = zone;
        return led;
    }

    led.state = index == peakIndex ? LedState::peak : LedState::unlit;
    led.colour = index == peakIndex ? zone.brighter (0.4f) : zone;
    led.holdOutline = index == holdIndex;
    return led;
}

} // namespace Norvane
