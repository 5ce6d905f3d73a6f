/*
 * Builds one cell per audio channel, wires its taps and edits back to the desk, and keeps the
 * stored prep and colour arrays and the listening marks in step with the cells.
 */
#include "app/MainComponent.h"

#include "audio/AudioEngine.h"

namespace Norvane
{

void MainComponent::createChannelCells()
{
    cells.clear();

    for (int channel = 0; channel < numAudioChannels; ++channel)
    {
        auto* cell = cells.add (std::make_unique<ChannelCell> (channel, audioEngine, theme));

        cell->onTap = [this] (int ch) { listenToChannel (ch); };
        cell->onSolo = [this] (int ch) { soloChannel (ch); };
        cell->onPrepChanged = [this] (int ch, int newPrep) { cellPrepChanged (ch, newPrep); };
        cell->onColourChanged = [this] (int ch, juce::uint32 argb) { cellColourChanged (ch, argb); };
        cell->onReplay = [this] (int ch, int action) { handleReplayRequest (ch, action); };
        // Answers false while the desk is locked.
        cell->acceptsChanges = [this] { return ! locked; };

        cell->prep = prep[(size_t) channel];
        cell->colour = colours[(size_t) channel];
        cell->listening = channel == audioEngine->listenChannel.load();

        // Below every control and the lock screen, also when made anew later.
        addAndMakeVisible (cell, channel);
    }

    resized();
}

ChannelCell* MainComponent::getCell (int channel) const noexcept
{
    // Channels beyond the cells made so far also give nullptr; before createChannelCells has run,
    // every channel does.
    return isAudioChannel (channel) && channel < cells.size() ? cells.getUnchecked (channel) : nullptr;
}

void MainComponent::cellPrepChanged (int channel, int newPrep)
{
    if (! isAudioChannel (channel))
        return;

    // Each accepted change is stored and saved at once; an out-of-range channel changes and saves
    // nothing.
    prep[(size_t) channel] = newPrep;
    saveSettings();
}

void MainComponent::cellColourChanged (int channel, juce::uint32 argb)
{
    if (! isAudioChannel (channel))
        return;

    colours[(size_t) channel] = argb;
    saveSettings();
}

void MainComponent::updateListeningFlags()
{
    // Read once so every cell compares against the same value; a value that matches no cell's
    // index clears every mark.
    const auto heard = audioEngine->listenChannel.load();

    for (auto* cell : cells)
    {
        cell->listening = cell->channelIndex == heard;
        cell->repaint();
    }
}

} // namespace Norvane
