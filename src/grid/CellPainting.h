#pragma once

#include <juce_graphics/juce_graphics.h>

#include "look/ThemePalette.h"
#include "rf/RfChannelTelemetry.h"

#include <optional>

namespace Norvane
{

class RfTrendHistory;

/** Everything one paint of a channel cell reads, gathered by the cell (or a
    test) so that painting needs no component. The pointers must outlive the
    paint. */
struct CellPaintInput
{
    int width = 0, height = 0;

    const ThemePalette* palette = nullptr;
    int meterStyle = 1;

    int channelIndex = 0;
    int sizeMode = 0;
    bool listening = false;
    bool nameIsRouted = false;
    juce::String label;
    juce::uint32 colour = 0;
    int prep = 0;

    bool hasRf = false;
    const RfChannelTelemetry* rf = nullptr;
    const RfTrendHistory* history = nullptr;

    float displayPeakDb = -120.0f;
    float displayRmsDb = -120.0f;
    float holdDb = -120.0f;
    bool clipping = false;
    int meterMode = 0;

    /** The alert flash's strength, 0..1; nothing while no flash runs. */
    std::optional<float> flashAlpha;
    juce::Colour flashColour;
};

/** Paints one cell: the common background, border, colour band, warning
    strip and flash, then the compact layout (size mode 0 grid, any other but
    2 page) or the solo layout (2). On the thread that owns the context. */
void paintChannelCell (juce::Graphics& g, const CellPaintInput& input);

/** The two layers of a compact cell (size mode 0 or 1). The moving layer is
    the level text and the meter's levels (MeterLayer), drawn last; the still
    layer is all the rest, the meter's body included. Nothing of the still
    layer reaches what the moving one draws, so still then moving draws
    exactly what the whole cell draws. A flash belongs to the still layer.
    The solo layout is drawn whole only. */
enum class CellLayer
{
    whole,
    still,
    moving
};

/** One layer of a cell, as paintChannelCell draws it. */
void paintChannelCellLayer (juce::Graphics& g, const CellPaintInput& input, CellLayer layer);

/** The battery icon, in the grid, page and solo views alike. */
void drawBatteryIcon (juce::Graphics& g, const ThemePalette& palette, const RfChannelTelemetry& t,
                      juce::Rectangle<float> area);

/** A text in the desk's font, with an ellipsis when it does not fit. */
void drawCellText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                   bool bold, juce::Colour colour, juce::Justification justification);

} // namespace Norvane
