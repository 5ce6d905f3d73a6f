/*
 * A component for one grid channel. Its 33 ms timer advances the meter ballistics from the
 * engine's atomic meter record and asks for a repaint only when the paint signature differs from
 * the last whole paint. Each paint gathers the cell's state into a CellPaintInput and hands it to
 * the paint cache. A left press either reports solo at once or defers a tap, and a generation
 * counter cancels a tap that a later click has overtaken. Menu and rename results pass the
 * acceptsChanges gate before they change the colour, prep or label and call the hooks.
 */
#include "grid/ChannelCell.h"

#include "audio/AudioEngine.h"
#include "grid/CellMenu.h"
#include "grid/CellRules.h"
#include "look/ThemeBroadcaster.h"
#include "platform/Clock.h"
#include "platform/DelayedCalls.h"

namespace Norvane
{
namespace
{
    /** The meter record of a cell's channel, or null for an index outside the engine. */
    const ChannelMeterState* meterFor (const AudioEngine* engine, int channel) noexcept
    {
        // The range check comes before the index into meters, so a bad channel never reads past
        // the array.
        return engine != nullptr && isAudioChannel (channel) ? &engine->meters[(size_t) channel] : nullptr;
    }
}

ChannelCell::ChannelCell (int index, AudioEngine* audioEngine, ThemeBroadcaster* themeBroadcaster)
    : channelIndex (index),
      label (CellRules::defaultLabel (index)),
      engine (audioEngine),
      theme (themeBroadcaster)
{
    jassert (isAudioChannel (index) && engine != nullptr && theme != nullptr);

    // Every paint covers the whole cell, the desk's background included, so
    // the desk need not paint beneath it.
    setOpaque (true);
    startTimer (timerIntervalMs);
}

ChannelCell::~ChannelCell()
{
    stopTimer();
}

void ChannelCell::resized() {}

void ChannelCell::timerCallback()
{
    // The ballistics are stepped before the signature is taken, so the comparison sees this tick's
    // levels.
    stepBallistics (juce::Time::getMillisecondCounterHiRes());

    const auto next = CellPaintSignature::of (makePaintInput());

    // A repaint is asked for when no signature can be formed, when no whole paint has been
    // recorded yet, or when the cell would now look different.
    if (! next.has_value() || ! lastWholePaint.has_value() || *next != *lastWholePaint)
        repaint();
}

void ChannelCell::stepBallistics (double nowMs)
{
    // With no meter record, both levels step toward the floor, so the meter falls away instead of
    // freezing.
    if (const auto* meter = meterFor (engine, channelIndex))
        ballistics.step (nowMs, meter->peakDb.load(), meter->rmsDb.load());
    else
        ballistics.step (nowMs, MeterBallistics::floorDb, MeterBallistics::floorDb);
}

void ChannelCell::flash (juce::Colour newColour)
{
    flashColour = newColour;
    // The start is taken on the monotonic clock, the same clock makePaintInput subtracts from.
    flashStartMs = Clock::get().monotonicMs();
    repaint();
}

void ChannelCell::setRfStatus (const RfChannelTelemetry& t)
{
    rf = t;
    hasRf = true;
    // history.offer gets the current time, so it can judge how far this sample is from the last
    // trend point.
    history.offer (t, Clock::get().monotonicMs());
}

//==============================================================================
CellPaintInput ChannelCell::makePaintInput() const
{
    CellPaintInput in;
    in.width = getWidth();
    in.height = getHeight();
    in.palette = &theme->palette();
    in.meterStyle = theme->meterStyle;
    in.channelIndex = channelIndex;
    in.sizeMode = sizeMode;
    in.listening = listening;
    in.nameIsRouted = nameIsRouted;
    in.label = label;
    in.colour = colour;
    in.prep = prep;
    in.hasRf = hasRf;
    // These point into the cell's own members, so they stay valid for as long as the cell lives.
    // That covers any paint of it.
    in.rf = &rf;
    in.history = &history;
    in.displayPeakDb = ballistics.displayPeakDb;
    in.displayRmsDb = ballistics.displayRmsDb;

    // Without a meter record, holdDb and clipping keep their defaults: -120 dB and false.
    if (const auto* meter = meterFor (engine, channelIndex))
    {
        in.holdDb = meter->holdDb.load();
        in.clipping = meter->clipping.load();
    }

    in.meterMode = engine->meterMode.load();

    if (flashStartMs.has_value())
    {
        // For example, 175 ms after flash() the alpha is 1 - 175/700 = 0.75. At 700 ms or later,
        // the result is nothing.
        in.flashAlpha = CellRules::flashAlpha (Clock::get().monotonicMs() - *flashStartMs, flashFadeMs);
        in.flashColour = flashColour;
    }

    return in;
}

void ChannelCell::paint (juce::Graphics& g)
{
    const auto input = makePaintInput();

    // A flash that has faded (or whose clock ran backwards) ends here.
    if (flashStartMs.has_value() && ! input.flashAlpha.has_value())
        flashStartMs.reset();

    // Only a paint whose clip covers the whole cell is recorded. A partial paint clears the
    // record, so the next tick repaints in full rather than trusting a signature the screen may
    // not show.
    if (g.getClipBounds().contains (getLocalBounds()))
        lastWholePaint = CellPaintSignature::of (input);
    else
        lastWholePaint.reset();

    // The desk fills its background with the window colour (entry 0) beneath the cells.
    paintCache.paint (g, input, theme->palette()[PaletteRole::windowBackground]);
}

//==============================================================================
void ChannelCell::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        showContextMenu();
    else
        handleLeftPress();
}

void ChannelCell::handleLeftPress()
{
    // The generation moves on before the press is judged, so any tap still pending from an earlier
    // click no longer matches and is dropped.
    const auto generation = ++clickGeneration;

    // When the press pairs with the previous one, solo is reported at once and no tap is
    // scheduled.
    if (clicks.press (Clock::get().monotonicMs()))
    {
        if (onSolo)
            onSolo (channelIndex);

        return;
    }

    // tapDelayMs (310) is just past doubleClickGapMs (300). For example, a click at 0 ms schedules
    // a tap for generation 1. A second click at 200 ms raises the generation to 2, so the tap that
    // runs at 310 ms finds a mismatch and does nothing.
    DelayedCalls::get().callAfterDelay (tapDelayMs, [safeThis = SafePointer<ChannelCell> (this), generation]
    {
        // The SafePointer is null if the cell was deleted before the delay ran out.
        if (safeThis == nullptr || safeThis->clickGeneration != generation)
            return;

        if (safeThis->onTap)
            safeThis->onTap (safeThis->channelIndex);
    });
}

juce::PopupMenu ChannelCell::createContextMenu() const
{
    // The engine's recording state is read when the menu is built, so the replay entries match the
    // current state.
    return CellMenu::build (prep, colour, engine->isRecordingReplay (channelIndex));
}

void ChannelCell::showContextMenu()
{
    // Popup menus do not take the cell's look by themselves: the desk's.
    auto menu = createContextMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The callback holds a SafePointer because the menu closes asynchronously, possibly after the
    // cell is gone.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this)
                                                  .withTargetScreenArea (getScreenBounds()),
                        [safeThis = SafePointer<ChannelCell> (this)] (int menuId)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleMenuResult (menuId);
                        });
}

void ChannelCell::handleMenuResult (int menuId)
{
    using Kind = CellMenu::Choice::Kind;
    const auto choice = CellMenu::interpret (menuId);

    // The gate is checked when the choice arrives, not when the menu opened, because the desk may
    // have locked in between.
    if (! changesAccepted())
        return;

    switch (choice.kind)
    {
        case Kind::colour:
            // The state changes and the repaint is requested before the hook runs, so the desk
            // sees the new colour.
            colour = choice.colour;
            repaint();
            if (onColourChanged)
                onColourChanged (channelIndex, colour);
            break;

        case Kind::replay:
            if (onReplay)
                onReplay (channelIndex, choice.replayAction);
            break;

        case Kind::rename:
            // Opening the dialog is not a change in itself. Its answer passes the gate again in
            // applyRenameResult.
            showRenameDialog();
            break;

        case Kind::prep:
            prep = choice.prep;
            repaint();
            if (onPrepChanged)
                onPrepChanged (channelIndex, prep);
            break;

        case Kind::nothing:
            break;
    }
}

bool ChannelCell::changesAccepted() const
{
    return acceptsChanges == nullptr || acceptsChanges();
}

void ChannelCell::showRenameDialog()
{
    auto* window = new juce::AlertWindow ("Rename channel " + juce::String (channelIndex + 1),
                                          "Enter a friendly label for this channel.",
                                          juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("name", label, "Channel name");
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The window deletes itself after this callback has read its editor.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safeThis = SafePointer<ChannelCell> (this),
                                  safeWindow = SafePointer<juce::AlertWindow> (window)] (int result)
                                 {
                                     // Both pointers are checked: the cell or the window may be
                                     // gone by the time the modal callback runs.
                                     if (safeThis != nullptr && safeWindow != nullptr)
                                         safeThis->applyRenameResult (result, safeWindow->getTextEditorContents ("name"));
                                 }),
                             true);
}

void ChannelCell::applyRenameResult (int result, const juce::String& enteredText)
{
    // Only the OK button (1) applies the text; Cancel or Escape gives 0.
    if (result != 1 || ! changesAccepted())
        return;

    // For example, "  Lead Vox " becomes "Lead Vox". Text that is all blanks leaves the label and
    // its flags untouched.
    if (const auto name = CellRules::renamedLabel (enteredText))
    {
        label = *name;
        nameIsRouted = true;
        customLabel = true;
        repaint();
    }
}

} // namespace Norvane
