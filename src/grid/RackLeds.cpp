#include "grid/RackLeds.h"

#include "grid/MeterGeometry.h"
#include "grid/MeterInk.h"

namespace Norvane
{

using MeterGeometry::box;

void drawLedBezel (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto band = juce::jlimit (0.0f, 4.0f, h * 0.25f);

    MeterInk::fillRounded (g, area, RackLedColours::bezelBody, corner);
    MeterInk::fillRounded (g, box (x, y, w, band), juce::Colours::black.withAlpha ((juce::uint8) 0x8c), corner);
    MeterInk::fillRounded (g, box (x, y, w, 2.0f * band), juce::Colours::black.withAlpha ((juce::uint8) 0x4c), corner);
    MeterInk::fillPlain (g, box (x + corner, y + h - 1.0f, w - 2.0f * corner, 1.0f),
                         juce::Colours::white.withAlpha ((juce::uint8) 0x0f));

    MeterInk::strokeRounded (g, area, juce::Colours::black.withAlpha ((juce::uint8) 0xcc), corner, 1.0f);
}

void drawLitSegment (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The body is drawn over the middle of both glows; when it is opaque, the
    // glows leave out what it will cover.
    const auto underBody = colour.isOpaque() ? MeterInk::coveredPixels (area, corner) : juce::Rectangle<int>();

    MeterInk::fillRoundedAround (g, MeterGeometry::grown (area, 3.0f), colour.withAlpha ((juce::uint8) 0x1a), corner + 2.0f, underBody);
    MeterInk::fillRoundedAround (g, MeterGeometry::grown (area, 1.5f), colour.withAlpha ((juce::uint8) 0x40), corner + 1.0f, underBody);
    MeterInk::fillRounded (g, area, colour, corner);
    MeterInk::fillRounded (g, box (x + 0.28f * w, y + 0.3f * h, 0.44f * w, 0.4f * h),
                           colour.brighter (0.55f).withAlpha ((juce::uint8) 0xd9), corner * 0.6f);
}

void drawUnlitSegment (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner)
{
    MeterInk::fillRounded (g, area, RackLedColours::unlitBody, corner);
    MeterInk::fillRounded (g, MeterGeometry::grown (area, -0.5f), colour.withAlpha ((juce::uint8) 0x21), corner);
}

} // namespace Norvane
