#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/ThemePalette.h"

namespace Norvane
{

/** The desk's controls in its own face: JUCE's default sans face is wider
    than the desk's narrow buttons and combo boxes allow ("DANTE" in 52 px).
    Popup menus shown with it also take the desk's colours. */
class DeskLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    DeskLookAndFeel() = default;

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label& label) override;

    /** Menu items name receivers and presets: a character the menu's face
        lacks is measured and drawn as a replacement (FontCoverage). */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** Colours popup menus from a palette. A menu keeps the colours of the
        moment it opened. Message thread. */
    void setMenuPalette (const ThemePalette& palette);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeskLookAndFeel)
};

} // namespace Norvane
