/*
 * Shows the QC event log in a read-only editor and polls the shared event vector every 250 ms. The
 * editor is rewritten only when the formatted text differs from the last text it was given. The
 * clear button hands the work to onClear and then refreshes at once, so the emptied log appears
 * without waiting for the timer. paint records the light mode it drew with, and the timer repaints
 * when the theme's mode no longer matches it.
 */
#include "audio/EventLogComponent.h"

#include "look/Fonts.h"
#include "look/ThemeBroadcaster.h"

namespace Norvane
{

EventLogComponent::EventLogComponent (const std::vector<QcEvent>* eventsToShow, ThemeBroadcaster* themeBroadcaster)
    : events (eventsToShow),
      theme (themeBroadcaster)
{
    const auto& palette = theme->palette();

    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setCaretVisible (false);
    editor.setScrollbarsShown (true);
    editor.setFont (jetbrainsFont (13.0f, false));
    editor.setColour (juce::TextEditor::backgroundColourId, palette[PaletteRole::panelBackground]);
    editor.setColour (juce::TextEditor::textColourId, palette[PaletteRole::primaryText]);
    editor.setColour (juce::TextEditor::outlineColourId, palette[PaletteRole::outline]);
    addAndMakeVisible (editor);

    // A key never clears the log: it is also the show report's timeline.
    clearButton.setWantsKeyboardFocus (false);
    clearButton.onClick = [this] { clearLogClicked(); };
    addAndMakeVisible (clearButton);

    // Fills the editor before the first timer tick, so the window opens with the current log.
    refresh();
    startTimer (250);
    setSize (560, 480);
}

EventLogComponent::~EventLogComponent()
{
    // Stopping the timer first keeps a late tick from reading the event vector or the theme while
    // the component is being destroyed.
    stopTimer();
}

void EventLogComponent::refresh()
{
    const auto text = formatEventLog (*events);

    if (text != lastText)
    {
        editor.setLogText (text);
        lastText = text;
    }
}

void EventLogComponent::timerCallback()
{
    refresh();

    // The background follows a theme change on the next tick; the editor keeps
    // the colours it was opened with.
    if (theme->lightMode != paintedLightMode)
        repaint();
}

void EventLogComponent::clearLogClicked()
{
    if (onClear != nullptr)
        onClear();

    refresh();
}

void EventLogComponent::paint (juce::Graphics& g)
{
    // The mode is recorded at paint time, so the timer compares against what was actually drawn.
    paintedLightMode = theme->lightMode;
    g.fillAll (theme->palette()[PaletteRole::windowBackground]);
}

void EventLogComponent::resized()
{
    auto inner = getLocalBounds().reduced (10);
    // Keeps both sizes non-negative when the window is smaller than the 20-pixel total margin.
    inner.setSize (std::max (0, inner.getWidth()), std::max (0, inner.getHeight()));

    // The button row takes up to 34 pixels; on a very short window it takes whatever height
    // remains.
    auto row = inner.removeFromBottom (std::min (34, inner.getHeight()));
    clearButton.setBounds (row.withWidth (std::min (130, row.getWidth())));
    inner.removeFromBottom (std::min (8, inner.getHeight()));
    editor.setBounds (inner);
}

} // namespace Norvane
