#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane
{

/** Where the connect panel's rows go. Rows are stacked from the top of the
    panel less its margin; the bottom of that area is kept for the button
    first, and each row takes its height or what is left, so on a short
    panel the lower rows shrink and the last ones get no height at all. */
struct ConnectPanelLayout
{
    static constexpr int margin = 22;
    static constexpr int buttonArea = 40;
    static constexpr int buttonWidth = 260, buttonHeight = 30;
    static constexpr int codeSurround = 12;   // white around the image's own quiet zone

    juce::Rectangle<int> title, subtitle, code, network, hint, manual, otherNetwork;
    juce::Rectangle<int> codeFrame;   // the white rounded rectangle
    juce::Rectangle<int> image;       // the QR image at its own pixel size
    juce::Rectangle<int> button;

    /** imageSize is empty when there is no image; otherNetworkRow only with
        two or more networks. */
    static ConnectPanelLayout compute (juce::Rectangle<int> bounds, juce::Rectangle<int> imageSize, bool otherNetworkRow);
};

} // namespace Norvane
