/*
 * Places the desk's controls and channel cells from a layout computed for the current size, view
 * mode and page or solo index, keeps the overlays stacked with the lock screen on top, and applies
 * theme colours to the buttons and combos.
 */
#include "app/MainComponent.h"

#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"

namespace Norvane
{

juce::Rectangle<int> MainComponent::getGridArea() const
{
    return DeskLayout::computeGridArea (getWidth(), getHeight());
}

void MainComponent::resized()
{
    // Every bound below comes from this one computation, so a new view mode or page index takes
    // effect when resized runs.
    const auto layout = DeskLayout::compute (getWidth(), getHeight(), viewMode, pageOrSoloIndex);

    themeButton.setBounds (layout.themeButton);
    peakHoldButton.setBounds (layout.peakHoldButton);
    setupButton.setBounds (layout.setupButton);

    gridButton.setBounds (layout.gridButton);
    pageButton.setBounds (layout.pageButton);
    soloButton.setBounds (layout.soloButton);
    prevButton.setBounds (layout.prevButton);
    nextButton.setBounds (layout.nextButton);
    muteButton.setBounds (layout.muteButton);
    danteButton.setBounds (layout.danteButton);
    avbButton.setBounds (layout.avbButton);
    deviceCombo.setBounds (layout.deviceCombo);
    rateCombo.setBounds (layout.rateCombo);
    connectButton.setBounds (layout.connectButton);

    prevButton.setVisible (layout.pagingVisible);
    nextButton.setVisible (layout.pagingVisible);

    layoutGrid (layout.gridArea);

    lockScreen.setBounds (getLocalBounds());

    // Show Mode covers the desk, but never the lock screen.
    if (showModeOverlay != nullptr)
    {
        showModeOverlay->setBounds (getLocalBounds());

        // While locked, the overlay is placed but not raised, so it cannot land above the lock
        // screen.
        if (! locked)
            showModeOverlay->toFront (false);
    }

    if (pressGuard.isGuarding())
        pressGuard.toFront (false);

    // Raised last, so the lock screen ends above both the overlay and the press guard.
    if (locked)
        lockScreen.toFront (false);
}

void MainComponent::layoutGrid (juce::Rectangle<int> gridArea)
{
    const auto placed = DeskLayout::layoutCells (gridArea, viewMode, pageOrSoloIndex);

    // Hiding all cells first leaves hidden each cell that gets no slot in this view.
    for (auto* cell : cells)
        cell->setVisible (false);

    for (auto* cell : cells)
    {
        // The placement is indexed by channel; an empty slot means the cell is not shown in this
        // view.
        const auto& bounds = placed[(size_t) cell->channelIndex];

        if (! bounds.has_value())
            continue;

        cell->setBounds (*bounds);
        cell->sizeMode = viewMode;
        cell->resized();
        cell->repaint();
        // Placed cells stay hidden while the Show Mode overlay exists.
        cell->setVisible (showModeOverlay == nullptr);
    }
}

void MainComponent::applyButtonColours (const ThemePalette& palette, juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, palette[PaletteRole::chipFill]);
    button.setColour (juce::TextButton::buttonOnColourId, palette[PaletteRole::accent]);
    button.setColour (juce::TextButton::textColourOffId, palette[PaletteRole::primaryText]);
    // Text on a lit button takes the header fill, set against the accent fill.
    button.setColour (juce::TextButton::textColourOnId, palette[PaletteRole::headerFill]);
}

void MainComponent::applyThemeColours()
{
    const auto& palette = theme->palette();

    // The mute and connect buttons are left out here: connect gets its own colours below, and mute
    // takes its colours from the listening state in updateMuteButton.
    for (auto* button : { &themeButton, &peakHoldButton, &setupButton, &gridButton, &pageButton, &soloButton,
                          &prevButton, &nextButton, &danteButton, &avbButton })
        applyButtonColours (palette, *button);

    connectButton.setColour (juce::TextButton::buttonColourId, palette[PaletteRole::accent]);
    connectButton.setColour (juce::TextButton::textColourOffId, palette[PaletteRole::headerFill]);

    deviceCombo.setColour (juce::ComboBox::backgroundColourId, palette[PaletteRole::buttonFill]);
    deviceCombo.setColour (juce::ComboBox::textColourId, palette[PaletteRole::primaryText]);
    rateCombo.setColour (juce::ComboBox::backgroundColourId, palette[PaletteRole::chipFill]);
    rateCombo.setColour (juce::ComboBox::textColourId, palette[PaletteRole::primaryText]);
}

void MainComponent::updateMuteButton()
{
    const auto& palette = theme->palette();
    // A negative listen channel means nothing is heard; for -1 the button is disabled, filled with
    // chipFill, shows secondary text and reads MUTED.
    const bool listening = audioEngine->listenChannel >= 0;

    muteButton.setEnabled (listening);
    muteButton.setColour (juce::TextButton::buttonColourId, palette[listening ? PaletteRole::red : PaletteRole::chipFill]);
    muteButton.setColour (juce::TextButton::textColourOffId, listening ? juce::Colours::white : palette[PaletteRole::secondaryText]);
    muteButton.setButtonText (listening ? "MUTE" : "MUTED");
    muteButton.repaint();
}

} // namespace Norvane
