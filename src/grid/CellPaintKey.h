#pragma once

#include "grid/CellPainting.h"

#include <optional>

namespace Norvane
{

/** Everything the still layer of a compact cell (CellLayer::still) reads, as
    values: two equal keys draw the same pixels in the same place. */
struct CellStillKey
{
    int width = 0, height = 0;
    const ThemePalette* palette = nullptr;
    int meterStyle = 0;
    int channelIndex = 0;
    int sizeMode = 0;
    bool listening = false;
    bool nameIsRouted = false;
    juce::String label;
    juce::uint32 colour = 0;
    int prep = 0;
    bool hasRf = false;
    RfChannelTelemetry rf;      // the default record while hasRf is false
    int levelState = 0;
    std::optional<float> flashAlpha;
    juce::uint32 flashColour = 0;

    static CellStillKey of (const CellPaintInput& input);

    bool operator== (const CellStillKey&) const = default;
};

/** Everything a paint of a compact cell shows, still and moving: when the
    signature of a cell's next paint equals that of its last one, the paint
    would change no pixel. */
struct CellPaintSignature
{
    CellStillKey still;
    float rms = 0.0f, peak = 0.0f, hold = 0.0f;   // the meter's inputs, 0..1
    bool clipping = false;
    juce::String levelText;

    /** Nothing for the solo layout, whose every paint counts as a change. */
    static std::optional<CellPaintSignature> of (const CellPaintInput& input);

    bool operator== (const CellPaintSignature&) const = default;
};

} // namespace Norvane
