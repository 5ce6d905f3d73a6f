#include "look/DeskLookAndFeel.h"

#include "look/Fonts.h"

namespace Norvane
{

juce::Font DeskLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return jetbrainsFont (std::min (12.5f, (float) buttonHeight * 0.45f), true);
}

juce::Font DeskLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return jetbrainsFont (std::min (12.5f, (float) box.getHeight() * 0.5f), false);
}

juce::Font DeskLookAndFeel::getPopupMenuFont()
{
    return jetbrainsFont (14.0f, false);
}

juce::Font DeskLookAndFeel::getLabelFont (juce::Label& label)
{
    return jetbrainsFont (std::min (14.0f, label.getFont().getHeight()), false);
}

} // namespace Norvane
