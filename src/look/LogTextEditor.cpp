/*
 * A read-only TextEditor that shows a log through its font's coverage, keeps the logged text, and
 * maps the highlighted region back to it. setLogText builds logIndices from drawableText's source
 * indices, dropping the '\r' of each "\r\n". getSelectedLogText, used by both the copy key and the
 * popup menu, reads the log through that map.
 */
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
    std::vector<int> shownIndices;
    const auto shown = FontCoverage::forFont (getFont()).drawableText (text, shownIndices);

    // The editor keeps a "\r\n" line end as "\n": the map skips the "\r" too,
    // so that the editor's indices find their characters in the log.
    std::vector<juce::juce_wchar> kept;
    logIndices.clear();
    size_t index = 0;

    for (auto p = shown.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();

        // Example: "a\r\nb" with identity source indices gives the kept text "a\nb" and logIndices
        // {0, 2, 3, 4}.
        if (c == '\r' && *p == '\n')
            continue;

        kept.push_back (c);
        logIndices.push_back (shownIndices[index]);
    }

    logIndices.push_back (shownIndices.back());
    kept.push_back (0);
    setText (juce::String (juce::CharPointer_UTF32 (kept.data())), juce::dontSendNotification);
}

juce::String LogTextEditor::getSelectedLogText() const
{
    const auto shown = getHighlightedRegion();

    if (shown.isEmpty() || logIndices.empty())
        return {};

    // Clamping lets a region end past the last character map to the end entry.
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
    // Taking over the copy key keeps the base editor from copying the shown replacements.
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
