/*
 * Turns a meter area and normalised 0..1 levels into the Classic meter's rectangles and colours,
 * without drawing anything. A level too small to show leaves its part empty.
 */
#include "grid/ClassicBarPlan.h"

#include "grid/MeterGeometry.h"

namespace Norvane
{

using MeterGeometry::box;

ClassicBarPlan ClassicBarPlan::make (const ThemePalette& palette, juce::Rectangle<float> area,
                                     const MeterLevels& levels) noexcept
{
    const auto x = area.getX(), w = area.getWidth(), h = area.getHeight(), bottom = area.getBottom();

    ClassicBarPlan plan;
    plan.trough = area;
    plan.troughColour = palette[PaletteRole::buttonFill].darker (0.3f);

    // For example, a peak of 0.5 in an area 100 high with its bottom at 100 gives a bar from y 50,
    // 50 high. Peaks of 0.001 or less get no bar.
    if (levels.peak > 0.001f)
        plan.bar = box (x, bottom - levels.peak * h, w, levels.peak * h);

    // The mark is 2 high and centred on the hold line. A hold of 0.5 with the bottom at 100 gives
    // y 49 to 51.
    if (levels.hold > 0.01f)
        plan.holdMark = box (x, bottom - levels.hold * h - 1.0f, w, 2.0f);

    plan.holdColour = palette[PaletteRole::accent];
    return plan;
}

} // namespace Norvane
