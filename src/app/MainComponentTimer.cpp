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
    if (AutoLock::isDue (locked, hasPin(), autoLockMinutes, Clock::get().monotonicMs(), lastActivityMs))
        lockNow();

    if (audioEngine->demoMode)
        audioEngine->tickDemo();

    repaint (0, 0, getWidth(), std::min (getHeight(), headerBandHeight));
    repaintFooterWhenTheSecondChanges();
}

} // namespace Norvane
