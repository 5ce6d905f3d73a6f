#include "app/MainComponent.h"

#include "app/AuxiliaryWindow.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/Clock.h"
#include "platform/DelayedCalls.h"

namespace Norvane
{
namespace
{
    // About once a second at the 66 ms tick.
    constexpr juce::uint32 receiverPollEveryTicks = 15;
}

void MainComponent::stepReceiverPoll()
{
    // Only ticks with receivers count, so the first poll comes about a second
    // after the first receiver is added, and none runs without receivers.
    if (rfSources.getNumSources() > 0 && ++rfTickCount % receiverPollEveryTicks == 0)
        updateRfTelemetry();
}

void MainComponent::updateRfTelemetry()
{
    const auto now = Clock::get().wallMs();
    bool beep = false;

    for (int channel = 0; channel < std::min (cells.size(), RfPoll::numChannels); ++channel)
    {
        auto& cell = *cells.getUnchecked (channel);

        RfChannelTelemetry record;
        const bool found = rfSources.lookup (channel, cell.label, record);
        const auto outcome = rfPoll.visitChannel (channel, now, found, record, cell.label, rfStats[(size_t) channel]);

        // The cell repaints on its own timer.
        if (outcome.fresh)
            cell.setRfStatus (record);
        else
            cell.hasRf = false;

        for (int i = 0; i < outcome.numEvents; ++i)
        {
            const auto& event = outcome.events[(size_t) i];
            beep = reportQcEvent (now, channel, event.type, event.flashPaletteIndex, event.asksForBeep) || beep;
        }
    }

    rfPoll.endPass();

    // One tone however many events asked for it.
    if (beep)
        audioEngine->triggerBeep();
}

std::vector<RfRow> MainComponent::collectRfRows() const
{
    const auto now = Clock::get().wallMs();
    std::vector<RfRow> rows;

    for (int channel = 0; channel < std::min (cells.size(), RfPoll::numChannels); ++channel)
    {
        const auto& label = cells.getUnchecked (channel)->label;

        RfChannelTelemetry record;
        const bool found = rfSources.lookup (channel, label, record);

        if (auto row = makeRfRow (channel, now, found, record, label, prep[(size_t) channel]))
            rows.push_back (std::move (*row));
    }

    return rows;
}

std::function<std::vector<RfRow>()> MainComponent::makeRfRowsProvider()
{
    return [safeThis = juce::Component::SafePointer<MainComponent> (this)]
    {
        if (auto* desk = safeThis.getComponent())
            return desk->collectRfRows();

        return std::vector<RfRow>();
    };
}

void MainComponent::showRfOverviewWindow()
{
    if (AuxiliaryWindow::bringToFront (rfOverviewWindow))
        return;

    auto content = std::make_unique<RfOverviewComponent> (theme, false);
    content->getRows = makeRfRowsProvider();

    rfOverviewWindow = AuxiliaryWindow::open ("Battery Runway / RF Overview",
                                              theme->palette()[PaletteRole::windowBackground],
                                              std::move (content), true, nullptr);
}

void MainComponent::toggleShowMode()
{
    if (showModeOverlay != nullptr)
    {
        removeShowModeOverlay();
        return;
    }

    showModeOverlay = std::make_unique<RfOverviewComponent> (theme, true);
    showModeOverlay->getRows = makeRfRowsProvider();
    showModeOverlay->onExit = [safeThis = juce::Component::SafePointer<MainComponent> (this),
                               overlay = showModeOverlay.get()]
    {
        if (auto* desk = safeThis.getComponent())
            desk->showModeCloseRequested (overlay);
    };

    addAndMakeVisible (*showModeOverlay);
    showModeOverlay->setBounds (getLocalBounds());
    showModeOverlay->toFront (true);

    // Hidden cells ask for no repaints; each would otherwise repaint the
    // overlay over them, some thirty times a second instead of six.
    layoutGrid (getGridArea());
}

void MainComponent::showModeCloseRequested (juce::Component* overlay)
{
    // The overlay must not be deleted inside its own button's click. The
    // deferred call removes only the overlay whose button was pressed, not
    // one opened again in between.
    DelayedCalls::get().callAsync ([safeThis = juce::Component::SafePointer<MainComponent> (this),
                                    pressed = juce::Component::SafePointer<juce::Component> (overlay)]
    {
        auto* desk = safeThis.getComponent();

        if (desk != nullptr && pressed != nullptr && desk->showModeOverlay.get() == pressed.getComponent())
            desk->removeShowModeOverlay();
    });
}

void MainComponent::removeShowModeOverlay()
{
    // Out of the member first, so nothing reaches the overlay while it goes.
    auto overlay = std::move (showModeOverlay);
    overlay.reset();

    layoutGrid (getGridArea());
}

} // namespace Norvane
