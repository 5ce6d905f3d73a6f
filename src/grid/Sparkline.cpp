/*
 * Maps each value to a point spaced evenly across the area, with 0 at the bottom and 1 at the top.
 * A negative or non-finite value breaks the line, and the next valid value starts a new sub-path.
 */
#include "grid/Sparkline.h"

namespace Norvane
{

juce::Path makeSparklinePath (std::span<const float> values, juce::Rectangle<float> area)
{
    juce::Path path;
    const auto n = values.size();

    if (n < 2)
        return path;

    bool drawing = false;

    for (size_t i = 0; i < n; ++i)
    {
        const auto v = values[i];

        if (v < 0.0f || ! std::isfinite (v))
        {
            drawing = false;
            continue;
        }

        // The x position uses i / (n - 1), so the first point sits on the left edge and the last
        // on the right. Values above 1 are drawn at the top.
        const juce::Point<float> point { area.getX() + ((float) i / (float) (n - 1)) * area.getWidth(),
                                         area.getBottom() - area.getHeight() * juce::jlimit (0.0f, 1.0f, v) };
        if (drawing)
            path.lineTo (point);
        else
            path.startNewSubPath (point);

        drawing = true;
    }

    return path;
}

} // namespace Norvane
