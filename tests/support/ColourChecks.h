#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace Norvane::Testing
{

/** The largest difference of any one channel between two colours: how far an
    anti-aliased or blended pixel is from the colour meant. */
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

} // namespace Norvane::Testing

#define EXPECT_COLOUR_NEAR(actual, expected, tolerance) \
    EXPECT_LE (::Norvane::Testing::channelDistance (actual, expected), tolerance) \
        << (actual).toDisplayString (true).toStdString() << " vs " << (expected).toDisplayString (true).toStdString()
