/*
 * Computes every rectangle of the connect panel from its bounds. The button is centred in a band
 * at the bottom, then rows are taken top-down from the area above buttonArea, each clipped to the
 * height still left.
 */
#include "phone/ConnectPanelLayout.h"

namespace Norvane
{

ConnectPanelLayout ConnectPanelLayout::compute (juce::Rectangle<int> bounds, juce::Rectangle<int> imageSize, bool otherNetworkRow)
{
    ConnectPanelLayout layout;

    auto area = bounds.reduced (margin);
    area.setSize (std::max (0, area.getWidth()), std::max (0, area.getHeight()));

    // The band is the bottom 34 pixels, or less on a short panel; the fixed 260 by 30 box is
    // centred in it and may overhang a narrow panel.
    const auto buttonBand = area.withTop (area.getBottom() - std::min (34, area.getHeight()));
    layout.button = juce::Rectangle<int> (buttonWidth, buttonHeight).withCentre (buttonBand.getCentre());

    // Rows lose 40 pixels at the bottom, which covers the 34-pixel button band.
    auto rows = area.withTrimmedBottom (std::min (buttonArea, area.getHeight()));
    const auto take = [&rows] (int height) { return rows.removeFromTop (std::min (height, rows.getHeight())); };

    layout.title = take (30);
    layout.subtitle = take (22);
    take (10);

    const int frameSide = 2 * codeSurround;
    // The code row is the image height plus 12 pixels on each side; a 200-pixel image gives a
    // 224-pixel row and a 224 by 224 frame centred in it.
    layout.code = take (imageSize.getHeight() + frameSide);
    layout.codeFrame = juce::Rectangle<int> (imageSize.getWidth() + frameSide, imageSize.getHeight() + frameSide)
                           .withCentre (layout.code.getCentre());
    layout.image = layout.codeFrame.reduced (codeSurround);

    take (12);
    layout.network = take (18);
    layout.hint = take (18);
    layout.manual = take (24);

    if (otherNetworkRow)
        layout.otherNetwork = take (18);
    else
        layout.otherNetwork = rows.withHeight (0);

    return layout;
}

} // namespace Norvane
