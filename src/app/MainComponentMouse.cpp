/*
 * Handles presses on the desk and requests to listen to or solo one channel. Any listen change is
 * followed by updateListeningFlags.
 */
#include "app/MainComponent.h"

#include "audio/AudioEngine.h"
#include "platform/Clock.h"

namespace Norvane
{

void MainComponent::mouseDown (const juce::MouseEvent& event)
{
    noteActivity();

    // Only presses on the desk itself can clear listening. noteActivity above runs for every
    // press.
    if (event.eventComponent != this)
        return;

    if (backgroundPresses.press (Clock::get().monotonicMs()))
    {
        audioEngine->setListenChannel (-1);
        updateListeningFlags();
    }
}

void MainComponent::listenToChannel (int channel)
{
    if (channel < 0 || channel >= 64)
        return;

    audioEngine->setListenChannel (channel);
    updateListeningFlags();
}

void MainComponent::soloChannel (int channel)
{
    if (channel < 0 || channel >= 64)
        return;

    pageOrSoloIndex = juce::jlimit (0, 63, channel);
    viewMode = 2;
    // The toggles change silently so no click handler runs. resized then lays out the grid for
    // view mode 2.
    gridButton.setToggleState (false, juce::dontSendNotification);
    pageButton.setToggleState (false, juce::dontSendNotification);
    soloButton.setToggleState (true, juce::dontSendNotification);
    resized();
}

} // namespace Norvane
