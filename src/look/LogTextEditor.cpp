#include "look/LogTextEditor.h"

#include "look/FontCoverage.h"

namespace Norvane
{

LogTextEditor::LogTextEditor()
{
    setReadOnly (true);
}

void LogTextEditor::setLogText (const juce::String& text)
{
    logText = text;
    setText (FontCoverage::forFont (getFont()).drawableText (text, logIndices), juce::dontSendNotification);
}

juce::String LogTextEditor::getSelectedLogText() const
{
    const auto shown = getHighlightedRegion();

    if (shown.isEmpty() || logIndices.empty())
        return {};

    const auto at = [this] (int index) { return logIndices[(size_t) juce::jlimit (0, (int) logIndices.size() - 1, index)]; };
    return logText.substring (at (shown.getStart()), at (shown.getEnd()));
}

void LogTextEditor::copyLogSelection() const
{
    if (const auto selected = getSelectedLogText(); selected.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard (selected);
}

bool LogTextEditor::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0))
    {
        copyLogSelection();
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

void LogTextEditor::performPopupMenuAction (int menuItemId)
{
    if (menuItemId == juce::StandardApplicationCommandIDs::copy)
        copyLogSelection();
    else
        juce::TextEditor::performPopupMenuAction (menuItemId);
}

} // namespace Norvane
