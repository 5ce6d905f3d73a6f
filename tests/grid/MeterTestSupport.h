#pragma once

#include <juce_graphics/juce_graphics.h>

#include "grid/RackLeds.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

// Readable failure messages for the JUCE types the meter tests compare.
namespace juce
{
    inline void PrintTo (const Colour& colour, std::ostream* os)  { *os << colour.toDisplayString (true); }

    template <typename T>
    void PrintTo (const Rectangle<T>& r, std::ostream* os)         { *os << r.toString(); }
}

namespace Norvane::Testing
{

MATCHER_P (RectNear, expected, "is within 0.001 of " + expected.toString().toStdString())
{
    constexpr float tolerance = 0.001f;
    return std::abs (arg.getX() - expected.getX()) < tolerance && std::abs (arg.getY() - expected.getY()) < tolerance
        && std::abs (arg.getWidth() - expected.getWidth()) < tolerance
        && std::abs (arg.getHeight() - expected.getHeight()) < tolerance;
}

using Draw = std::function<void (juce::Graphics&)>;

constexpr int canvasWidth = 240, canvasHeight = 220;

/** Draws on a canvas with a busy background, so that blending mistakes show,
    through the given transform (a display scale, a fractional origin). */
inline juce::Image render (const Draw& draw, const juce::AffineTransform& transform = {})
{
    juce::Image image (juce::Image::ARGB, canvasWidth, canvasHeight, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f,
                                             juce::Colour (0xffa09080), (float) canvasWidth, (float) canvasHeight, false));
    g.fillAll();
    g.addTransform (transform);
    draw (g);
    return image;
}

/** Pixels that differ between two renderings, everywhere or within `area`. */
inline std::vector<juce::Point<int>> differences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area = {})
{
    std::vector<juce::Point<int>> found;

    if (area.isEmpty())
        area = a.getBounds();

    const auto sameRow = [&] (int y)
    {
        // Rows of one format that match byte for byte hold the same pixels.
        if (a.getFormat() != b.getFormat() || ! b.getBounds().contains (area))
            return false;

        auto imageA = a, imageB = b;   // share the pixels; BitmapData wants non-const images
        const juce::Image::BitmapData rowA (imageA, area.getX(), y, area.getWidth(), 1, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData rowB (imageB, area.getX(), y, area.getWidth(), 1, juce::Image::BitmapData::readOnly);
        return std::memcmp (rowA.getLinePointer (0), rowB.getLinePointer (0), (size_t) (area.getWidth() * rowA.pixelStride)) == 0;
    };

    for (int y = area.getY(); y < area.getBottom(); ++y)
        if (! sameRow (y))
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    found.push_back ({ x, y });

    return found;
}

/** The Rack parts drawn with nothing but the plain Graphics calls, shape by
    shape in their order: what the painters' faster drawing must match. */
inline void plainLitSegment (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour colour, float corner)
{
    g.setColour (colour.withAlpha ((juce::uint8) 0x1a));
    g.fillRoundedRectangle (a.expanded (3.0f), corner + 2.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle (a.expanded (1.5f), corner + 1.0f);
    g.setColour (colour);
    g.fillRoundedRectangle (a, corner);
    g.setColour (colour.brighter (0.55f).withAlpha ((juce::uint8) 0xd9));
    g.fillRoundedRectangle ({ a.getX() + 0.28f * a.getWidth(), a.getY() + 0.3f * a.getHeight(),
                              0.44f * a.getWidth(), 0.4f * a.getHeight() }, corner * 0.6f);
}

inline void plainUnlitSegment (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour colour, float corner)
{
    g.setColour (RackLedColours::unlitBody);
    g.fillRoundedRectangle (a, corner);
    g.setColour (colour.withAlpha ((juce::uint8) 0x21));
    g.fillRoundedRectangle (a.reduced (0.5f), corner);
}

inline void plainLedBezel (juce::Graphics& g, juce::Rectangle<float> a, float corner)
{
    const auto band = juce::jlimit (0.0f, 4.0f, a.getHeight() * 0.25f);
    g.setColour (RackLedColours::bezelBody);
    g.fillRoundedRectangle (a, corner);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (a.withHeight (band), corner);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
    g.fillRoundedRectangle (a.withHeight (2.0f * band), corner);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
    g.fillRect (juce::Rectangle<float> (a.getX() + corner, a.getBottom() - 1.0f, a.getWidth() - 2.0f * corner, 1.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.drawRoundedRectangle (a, corner, 1.0f);
}

} // namespace Norvane::Testing
