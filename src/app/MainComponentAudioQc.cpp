/*
 * Turns the audio engine's per-channel meter readings into QC events that may be logged, flash
 * their channel's cell and ask for a beep, and opens the window showing that log, whose clearing
 * is refused while the desk is locked.
 */
#include "app/MainComponent.h"

#include "app/AuxiliaryWindow.h"
#include "audio/AudioEngine.h"
#include "audio/EventLogComponent.h"
#include "look/ThemeBroadcaster.h"
#include "platform/Clock.h"

namespace Norvane
{

void MainComponent::checkAudioEvents()
{
    // Without a running engine or demo mode there is nothing to measure, so the detector is
    // disarmed and no event is reported.
    if (! audioEngine->running && ! audioEngine->demoMode)
    {
        audioQcDetector.disarm();
        return;
    }

    const auto now = Clock::get().wallMs();

    std::array<AudioQcDetector::Reading, AudioQcDetector::numChannels> readings;

    for (size_t ch = 0; ch < readings.size(); ++ch)
    {
        const auto& meter = audioEngine->meters[ch];
        readings[ch] = { meter.peakDb.load(), meter.clipCount.load(), meter.crackleCount.load() };
    }

    bool beep = false;

    for (const auto& event : audioQcDetector.step (now, readings))
        beep = reportQcEvent (now, event.channel, event.type, event.flashPaletteIndex, event.asksForBeep) || beep;

    if (beep)
        audioEngine->triggerBeep();
}

bool MainComponent::reportQcEvent (juce::int64 nowMs, int channel, int type, int flashPaletteIndex, bool wantsBeep)
{
    if (qcLogging)
        appendQcEvent (qcEvents, { nowMs, channel, type, cellLabel (channel) });

    // A negative palette index means the event flashes nothing.
    if (qcVisual && flashPaletteIndex >= 0)
        flashCell (channel, theme->palette()[(size_t) flashPaletteIndex]);

    return qcAudible && wantsBeep;
}

void MainComponent::showEventLogWindow()
{
    if (AuxiliaryWindow::bringToFront (eventLogWindow))
        return;

    auto content = std::make_unique<EventLogComponent> (&qcEvents, theme);
    content->onClear = [safeThis = juce::Component::SafePointer<MainComponent> (this)]
    {
        if (auto* desk = safeThis.getComponent())
            desk->eventLogClearRequested();
    };

    eventLogWindow = AuxiliaryWindow::open ("QC Event Log", theme->palette()[PaletteRole::windowBackground],
                                            std::move (content), true, this);
}

void MainComponent::eventLogClearRequested()
{
    // The log is also the show report's timeline: nobody empties it past the lock.
    if (locked)
        return;

    qcEvents.clear();
}

} // namespace Norvane
