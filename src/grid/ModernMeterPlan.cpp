/*
 * Turns a palette, an area and the current levels into a ModernMeterPlan: the rectangles, colours
 * and pointer corners a Modern meter is drawn from, with no drawing done here. The RMS bar, peak
 * line and hold line stay empty when their level is too small to show, so the painter draws only
 * what is set.
 */
#include "grid/ModernMeterPlan.h"

#include "grid/MeterGeometry.h"

namespace Norvane
{

using MeterGeometry::box;

ModernMeterPlan ModernMeterPlan::make (const ThemePalette& palette, juce::Rectangle<float> area,
                                       const MeterLevels& levels) noexcept
{
    const auto x = area.getX(), w = area.getWidth(), h = area.getHeight(), bottom = area.getBottom();

    ModernMeterPlan plan;
    plan.body = area;
    plan.bodyColour = palette[PaletteRole::buttonFill].darker (0.45f);
    plan.outlineColour = palette[PaletteRole::outline].withAlpha ((juce::uint8) 0x99);
    plan.tickColour = palette[PaletteRole::outline].withAlpha ((juce::uint8) 0x80);

    // dB maps linearly onto -60..0 over the height. For example, -12 dB with h 100 and bottom 200
    // gives y = 200 - 48 / 60 * 100 = 120.
    for (size_t i = 0; i < tickDecibels.size(); ++i)
        plan.ticks[i] = box (x + 1.0f, bottom - (tickDecibels[i] + 60.0f) / 60.0f * h, w - 2.0f, 1.0f);

    if (levels.rms > 0.003f)
    {
        const auto r = levels.rms * h;
        plan.rmsBar = box (x + 1.0f, bottom - r, w - 2.0f, r);
        // The gloss shares the bar's top and height but covers only its left 28 percent.
        plan.gloss = box (x + 1.0f, bottom - r, 0.28f * w, r);
    }

    if (levels.peak > 0.003f)
    {
        // The line is 2 px tall with its top 1 px above the level, so it is centred on the level's
        // y.
        plan.peakLine = box (x + 1.0f, bottom - levels.peak * h - 1.0f, w - 2.0f, 2.0f);
        plan.peakColour = MeterGeometry::Zones::of (palette).at (levels.peak).brighter (0.35f);
    }

    // Hold is not clamped, so its line and pointer can fall outside the area; unlike the other
    // parts, the line spans the full width.
    if (levels.hold > 0.01f)
    {
        const auto yh = bottom - levels.hold * h;
        plan.holdLine = box (x, yh - 0.75f, w, 1.5f);
        plan.holdColour = levels.holdShowsClip() ? palette[PaletteRole::red]
                                                 : palette[PaletteRole::primaryText].withAlpha ((juce::uint8) 0xe6);
        plan.holdPointer = { juce::Point<float> { x + w - 4.0f, yh },
                             juce::Point<float> { x + w, yh - 3.0f },
                             juce::Point<float> { x + w, yh + 3.0f } };
    }

    return plan;
}

} // namespace Norvane
