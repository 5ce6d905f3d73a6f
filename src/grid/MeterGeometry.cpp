#include "grid/MeterGeometry.h"

#include <cmath>

namespace Norvane::MeterGeometry
{

juce::Rectangle<float> box (float x, float y, float w, float h) noexcept
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

juce::Rectangle<float> grown (juce::Rectangle<float> area, float amount) noexcept
{
    return box (area.getX() - amount, area.getY() - amount,
                area.getWidth() + 2.0f * amount, area.getHeight() + 2.0f * amount);
}

float finiteOr0 (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}

float unitLevel (float value) noexcept
{
    return juce::jlimit (0.0f, 1.0f, finiteOr0 (value));
}

Zones Zones::of (const ThemePalette& palette) noexcept
{
    return { palette[PaletteRole::green], palette[PaletteRole::amber], palette[PaletteRole::red] };
}

juce::Colour Zones::at (float position) const noexcept
{
    if (position < 0.7f)
        return green;

    return position < 0.88f ? amber : red;
}

int reachedIndex (int count, float level, float threshold) noexcept
{
    if (! (level > threshold) || count <= 0)
        return -1;

    // Worked out in double and compared before the cast: a hold far above the
    // top must mean "no element", not an integer overflow.
    const auto reached = std::ceil ((double) count * (double) level);
    return reached > (double) count ? -1 : (int) reached - 1;
}

} // namespace Norvane::MeterGeometry
