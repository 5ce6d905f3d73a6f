#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Norvane
{

/** A read-only editor for a log of text that came from outside the desk: it
    lays out and draws each character its font's face lacks as a replacement
    (FontCoverage), and copies what was logged, not what is shown. Set the
    font before the text. Message thread only. */
class LogTextEditor final : public juce::TextEditor
{
public:
    LogTextEditor();

    /** Shows a new log text, without a change notification. */
    void setLogText (const juce::String& text);

    /** The text as logged. */
    const juce::String& getLogText() const noexcept { return logText; }

    /** The logged text behind the highlighted region. */
    juce::String getSelectedLogText() const;

    bool keyPressed (const juce::KeyPress& key) override;
    void performPopupMenuAction (int menuItemId) override;

private:
    void copyLogSelection() const;

    juce::String logText;
    std::vector<int> logIndices;   // for each shown character, the index of the logged one it stands for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogTextEditor)
};

} // namespace Norvane
