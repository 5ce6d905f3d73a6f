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

    /** Colours popup menus from a palette. A menu keeps the colours of the
        moment it opened. Message thread. */
    void setMenuPalette (const ThemePalette& palette);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeskLookAndFeel)
};

} // namespace Norvane
