#include "grid/RackLeds.h"

#include "grid/MeterGeometry.h"
#include "grid/MeterInk.h"
#include "grid/MeterInkScope.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Norvane
{

using MeterGeometry::box;

namespace
{
    // How far a lit LED's outer glow reaches beyond its body.
    constexpr float glowReach = 3.0f;

    // Enough for the bodies a glow can reach and its own; more only means
    // fewer skipped pixels, never a different one.
    constexpr size_t maxSkips = 8;
}

void drawLedBezel (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    drawLedBezel (g, area, corner, {});
}

void drawLedBezel (juce::Graphics& g, juce::Rectangle<float> area, float corner,
                   std::span<const juce::Rectangle<int>> coveredLater)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto band = juce::jlimit (0.0f, 4.0f, h * 0.25f);

    MeterInk::fillRoundedAround (g, area, RackLedColours::bezelBody, corner, coveredLater);
    MeterInk::fillRoundedAround (g, box (x, y, w, band), juce::Colours::black.withAlpha ((juce::uint8) 0x8c), corner, coveredLater);
    MeterInk::fillRoundedAround (g, box (x, y, w, 2.0f * band), juce::Colours::black.withAlpha ((juce::uint8) 0x4c), corner,
                                 coveredLater);
    MeterInk::fillPlain (g, box (x + corner, y + h - 1.0f, w - 2.0f * corner, 1.0f),
                         juce::Colours::white.withAlpha ((juce::uint8) 0x0f));

    MeterInk::strokeRounded (g, area, juce::Colours::black.withAlpha ((juce::uint8) 0xcc), corner, 1.0f);
}

void drawLitSegment (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner)
{
    // On its own the LED needs a scope to know whether its body's pixels are
    // whole device pixels; in a painter's scope it uses that one.
    if (MeterInkScope::current() != nullptr)
        return drawLitSegment (g, area, colour, corner, {});

    const MeterInkScope scope (g, area.expanded (glowReach));

    if (scope.isVisible())
        drawLitSegment (g, area, colour, corner, {});
}

void drawLitSegment (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner,
                     std::span<const juce::Rectangle<int>> coveredLater)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The body is drawn over the middle of both glows; when it is opaque, the
    // glows leave out what it will cover, as they do what later bodies cover.
    std::array<juce::Rectangle<int>, maxSkips> skip;
    size_t numSkips = 0;

    if (const auto* scope = MeterInkScope::current(); colour.isOpaque() && scope != nullptr && scope->isOnWholePixels())
        skip[numSkips++] = MeterInk::coveredPixels (area, corner);

    for (const auto& later : coveredLater)
        if (numSkips < maxSkips)
            skip[numSkips++] = later;

    const std::span<const juce::Rectangle<int>> skipped { skip.data(), numSkips };

    MeterInk::fillRoundedAround (g, MeterGeometry::grown (area, glowReach), colour.withAlpha ((juce::uint8) 0x1a), corner + 2.0f, skipped);
    MeterInk::fillRoundedAround (g, MeterGeometry::grown (area, 1.5f), colour.withAlpha ((juce::uint8) 0x40), corner + 1.0f, skipped);
    MeterInk::fillRounded (g, area, colour, corner);
    MeterInk::fillRounded (g, box (x + 0.28f * w, y + 0.3f * h, 0.44f * w, 0.4f * h),
                           colour.brighter (0.55f).withAlpha ((juce::uint8) 0xd9), corner * 0.6f);
}

void drawUnlitSegment (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner)
{
    MeterInk::fillRounded (g, area, RackLedColours::unlitBody, corner);
    MeterInk::fillRounded (g, MeterGeometry::grown (area, -0.5f), colour.withAlpha ((juce::uint8) 0x21), corner);
}

void drawUnlitSegments (juce::Graphics& g, std::span<const juce::Rectangle<float>> areas,
                        std::span<const juce::Colour> colours, float corner)
{
    jassert (areas.size() == colours.size());
    MeterInk::fillRoundedSet (g, areas, RackLedColours::unlitBody, corner);

    // The washes of one colour together; there are rarely more than three.
    thread_local std::vector<juce::Rectangle<float>> washes;
    thread_local std::vector<bool> done;
    done.assign (areas.size(), false);

    for (size_t first = 0; first < areas.size(); ++first)
    {
        if (done[first])
            continue;

        washes.clear();

        for (size_t i = first; i < areas.size(); ++i)
        {
            if (! done[i] && colours[i] == colours[first])
            {
                washes.push_back (MeterGeometry::grown (areas[i], -0.5f));
                done[i] = true;
            }
        }

        MeterInk::fillRoundedSet (g, washes, colours[first].withAlpha ((juce::uint8) 0x21), corner);
    }
}

} // namespace Norvane
