#include "app/MainComponent.h"

#include "audio/AudioEngine.h"
#include "platform/MessageBoxes.h"

namespace Norvane
{

void MainComponent::updatePhoneSnapshot()
{
    juce::StringArray names;
    juce::Array<float> levels;
    const bool rms = audioEngine->meterMode == 1;

    for (int channel = 0; channel < 64; ++channel)
    {
        names.add (cellLabel (channel));
        const auto& meter = audioEngine->meters[(size_t) channel];
        levels.add (rms ? meter.rmsDb.load() : meter.peakDb.load());
    }

    phoneSnapshot.replace (std::move (names), std::move (levels));
}

void MainComponent::togglePhoneListen (bool wasRunning)
{
    if (wasRunning)
    {
        phoneServer.stop();
        return;
    }

    updatePhoneSnapshot();

    const bool wasStopped = ! phoneServer.isRunning();

    if (wasStopped && ! phoneServer.start())
    {
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "Phone Listen",
                                        "Couldn't start the server (port 8732 may be in use). Try again or restart the app.");
        return;
    }

    // A fresh start draws a new pairing code: a connect window still open from
    // an earlier run must not go on showing the old one.
    if (wasStopped)
        refreshPhoneListenWindow();

    showPhoneListenWindow();
}

} // namespace Norvane
