#pragma once

#include "grid/CellPainting.h"

namespace Norvane
{

/** The solo view's layout (title, badges, AUDIO, RF, QUALITY and BATTERY
    columns, TREND box), drawn after the common part of a cell's paint. */
void paintSoloLayout (juce::Graphics& g, const CellPaintInput& input);

} // namespace Norvane
