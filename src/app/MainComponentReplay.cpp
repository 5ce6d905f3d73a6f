#include "app/MainComponent.h"

#include "app/AuxiliaryWindow.h"
#include "audio/AudioEngine.h"
#include "audio/ReplayView.h"
#include "grid/CellMenu.h"
#include "look/ThemeBroadcaster.h"
#include "platform/MessageBoxes.h"

namespace Norvane
{

void MainComponent::showReplayWindow (int channel)
{
    // At most one replay window: a new one replaces whatever is open.
    if (replayWindow != nullptr)
        replayWindow->closeButtonPressed();

    auto view = std::make_unique<ReplayView> (audioEngine, theme, channel, cellLabel (channel));

    // The view paints its whole area, so the window's own colour never shows.
    replayWindow = AuxiliaryWindow::open (juce::String::fromUTF8 ("Instant Replay \xe2\x80\x94 CH ") + juce::String (channel + 1),
                                          juce::Colours::lightgrey, std::move (view), true, this);
}

void MainComponent::handleReplayRequest (int channel, int action)
{
    if (action == CellMenu::ReplayAction::stop)
    {
        // An open window of that channel stays and shows the empty state at
        // its next refresh.
        audioEngine->stopReplay (channel);
        return;
    }

    if (action != CellMenu::ReplayAction::start)
    {
        showReplayWindow (channel);
        return;
    }

    switch (audioEngine->startReplayWithResult (channel))
    {
        case ReplayStartResult::recording:
            showReplayWindow (channel);
            break;

        case ReplayStartResult::allSlotsBusy:
            MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "Instant Replay",
                                            "All " + juce::String (ReplayBank::numSlots)
                                                + " replay slots are recording. Stop replay on another channel first (right-click it).");
            break;

        case ReplayStartResult::outOfMemory:
            MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "Instant Replay",
                                            "There is not enough memory to record CH " + juce::String (channel + 1) + ".");
            break;

        case ReplayStartResult::invalidChannel:
            break;
    }
}

} // namespace Norvane
