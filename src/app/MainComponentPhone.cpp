#include "app/MainComponent.h"

#include "audio/AudioEngine.h"
#include "platform/MessageBoxes.h"

namespace Norvane
{

void MainComponent::bindPhoneServerHooks()
{
    // These run on the phone connection threads. They touch only the snapshot
    // (under its lock) and the engine's lock-free phone feed, never the desk.
    phoneServer.getChannelNames = [this] { return phoneSnapshot.copyNames(); };
    phoneServer.getLevels = [this] { return phoneSnapshot.copyLevels(); };

    phoneServer.onListenChannel = [engine = audioEngine] (int channel)
    {
        if (channel >= -1 && channel <= 63)
            engine->setPhoneChannel (channel);

        // The new owner starts with fresh audio, not the last one's backlog.
        engine->drainPhoneFifo();
    };

    phoneServer.readAudio = [engine = audioEngine] (float* destination, int count)
    {
        return engine->readPhoneAudio (destination, count);
    };

    phoneServer.getSampleRate = [engine = audioEngine] { return engine->sampleRate.load(); };
}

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

    if (! phoneServer.isRunning() && ! phoneServer.start())
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "Phone Listen",
                                        "Couldn't start the server (port 8732 may be in use). Try again or restart the app.");
}

} // namespace Norvane
