#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gmock/gmock.h>

#include <ostream>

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

} // namespace Norvane::Testing
