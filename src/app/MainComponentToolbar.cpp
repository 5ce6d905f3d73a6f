/*
 * Handles the toolbar buttons: switching the theme, turning peak hold on and off, choosing between
 * grid, page and solo views, stepping pages, and stopping the listen channel. In page view
 * pageOrSoloIndex selects one of 8 pages; in solo view it selects one of 64 channels. Each view or
 * page change calls resized() to lay the cells out again.
 */
#include "app/MainComponent.h"

#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"

namespace Norvane
{

void MainComponent::toggleTheme()
{
    // lightMode flips between 0 and 1; any non-zero value counts as light and becomes 0.
    theme->lightMode = theme->lightMode == 0 ? 1 : 0;
    theme->sendChangeMessage();
    themeButton.setButtonText (theme->lightMode != 0 ? "LIGHT" : "DARK");
}

void MainComponent::togglePeakHold()
{
    peakHold = peakHoldButton.getToggleState();

    if (! peakHold)
        audioEngine->resetAllHolds();
}

void MainComponent::setViewMode (int mode)
{
    viewMode = juce::jlimit (0, 2, mode);

    gridButton.setToggleState (viewMode == 0, juce::dontSendNotification);
    pageButton.setToggleState (viewMode == 1, juce::dontSendNotification);
    soloButton.setToggleState (viewMode == 2, juce::dontSendNotification);

    // The index is clamped to the new view's range. For example, solo channel 40 becomes page 7
    // when switching to page view, and grid view resets it to 0.
    pageOrSoloIndex = viewMode == 0 ? 0 : juce::jlimit (0, viewMode == 1 ? 7 : 63, pageOrSoloIndex);
    resized();
}

void MainComponent::previousPage()
{
    const auto count = viewMode == 2 ? 64 : 8;
    // Adding count before taking the modulus keeps the result non-negative: page 0 steps back to
    // page 7, and solo channel 0 steps back to channel 63.
    pageOrSoloIndex = (pageOrSoloIndex + count - 1) % count;
    resized();
}

void MainComponent::nextPage()
{
    const auto count = viewMode == 2 ? 64 : 8;
    pageOrSoloIndex = (pageOrSoloIndex + 1) % count;
    resized();
}

void MainComponent::stopListening()
{
    // -1 means no channel is being listened to; the gain target of 0 lets the engine fade the
    // output down.
    audioEngine->listenChannel = -1;
    audioEngine->listenGainTarget = 0.0f;
    audioEngine->sendChangeMessage();
    updateListeningFlags();
}

} // namespace Norvane
