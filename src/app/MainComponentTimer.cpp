#include "app/MainComponent.h"

#include "app/AutoLock.h"
#include "audio/AudioEngine.h"
#include "platform/Clock.h"

namespace Norvane
{

void MainComponent::timerCallback()
{
    runMainLoopStep();
}

void MainComponent::runMainLoopStep()
{
    // A new PIN half chosen is dropped: the stored one locks the desk again.
    if (AutoLock::isDue (locked && ! lockScreen.isChoosingPin(), hasPin(), autoLockMinutes, Clock::get().monotonicMs(), lastActivityMs))
        lockNow();

    if (audioEngine->demoMode)
        audioEngine->tickDemo();

    checkAudioEvents();

    if (phoneServer.isRunning())
        updatePhoneSnapshot();

    // Drivers rename channels while they run (routing changes): pick the
    // names up every 30th tick, about every 2 s.
    if (audioEngine->running && ++deviceTickCount % 30 == 0)
        applyDeviceChannelNames();

    stepReceiverPoll();

    repaint (0, 0, getWidth(), std::min (getHeight(), headerBandHeight));
    repaintFooterWhenTheSecondChanges();
}

} // namespace Norvane
