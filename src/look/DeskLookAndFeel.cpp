/*
 * Puts the desk's controls in jetbrainsFont at heights capped for its small controls. Popup menu
 * text goes through drawableText both when it is measured and when it is drawn, so the measured
 * width matches what appears. setMenuPalette copies palette colours into the popup menu colour
 * ids.
 */
#include "look/DeskLookAndFeel.h"

#include "look/FontCoverage.h"
#include "look/Fonts.h"

namespace Norvane
{

juce::Font DeskLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // 45 % of the button height, capped at 12.5: a 24 px button gets 10.8.
    return jetbrainsFont (std::min (12.5f, (float) buttonHeight * 0.45f), true);
}

juce::Font DeskLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Combo boxes use half their height, with the same 12.5 cap.
    return jetbrainsFont (std::min (12.5f, (float) box.getHeight() * 0.5f), false);
}

juce::Font DeskLookAndFeel::getPopupMenuFont()
{
    return jetbrainsFont (14.0f, false);
}

juce::Font DeskLookAndFeel::getLabelFont (juce::Label& label)
{
    // A label keeps a smaller font height of its own, but is never taller than 14.
    return jetbrainsFont (std::min (14.0f, label.getFont().getHeight()), false);
}

void DeskLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The same substituted text is passed to the base class here and in getIdealPopupMenuItemSize,
    // so the item's measured size fits what it draws.
    LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                       drawableText (getPopupMenuFont(), text), shortcutKeyText, icon, textColour);
}

void DeskLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    LookAndFeel_V4::getIdealPopupMenuItemSize (drawableText (getPopupMenuFont(), text), isSeparator,
                                               standardMenuItemHeight, idealWidth, idealHeight);
}

void DeskLookAndFeel::setMenuPalette (const ThemePalette& palette)
{
    setColour (juce::PopupMenu::backgroundColourId, palette[PaletteRole::panelBackground]);
    setColour (juce::PopupMenu::textColourId, palette[PaletteRole::primaryText]);
    setColour (juce::PopupMenu::headerTextColourId, palette[PaletteRole::secondaryText]);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette[PaletteRole::accent]);
    // Highlighted items use the panel background as their text colour, so the text stands out
    // against the accent fill.
    setColour (juce::PopupMenu::highlightedTextColourId, palette[PaletteRole::panelBackground]);
}

} // namespace Norvane
