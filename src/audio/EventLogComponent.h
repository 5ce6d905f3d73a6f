#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "audio/QcEvent.h"
#include "look/LogTextEditor.h"

namespace Norvane
{

class ThemeBroadcaster;

/** The "QC Event Log" window's content: the log as read-only text, newest
    first, refreshed four times a second, and a CLEAR LOG button. */
class EventLogComponent final : public juce::Component,
                                private juce::Timer
{
public:
    EventLogComponent (const std::vector<QcEvent>* events, ThemeBroadcaster* theme);
    ~EventLogComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Renders the log; the editor is rewritten only when the text changed,
        so a reader's scroll position and selection survive the polling. */
    void refresh();

    /** What CLEAR LOG does to the log; set by the desk. */
    std::function<void()> onClear;

    const LogTextEditor& getEditor() const noexcept { return editor; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }

private:
    void timerCallback() override;
    void clearLogClicked();

    const std::vector<QcEvent>* events;
    ThemeBroadcaster* theme;
    LogTextEditor editor;   // channel names come from devices and receivers
    juce::TextButton clearButton { "CLEAR LOG" };
    juce::String lastText;
    int paintedLightMode = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EventLogComponent)
};

} // namespace Norvane
