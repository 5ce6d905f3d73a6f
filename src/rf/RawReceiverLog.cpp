/*
 * Builds the raw log window's content: the set's log lines joined into one text and capped with
 * the snapshot hint, and a view of that text in the fixed monospaced font and colours.
 */
#include "rf/RawReceiverLog.h"

#include "look/Fonts.h"

namespace Norvane::RawReceiverLog
{

juce::String text (const RfSourceSet& sources)
{
    const juce::String hint ("\n\n(Close and reopen to refresh.)");
    // The hint's UTF-8 bytes are taken off the budget before the log is asked for, so log plus
    // hint stays within maxTextBytes.
    return sources.rawLog (maxTextBytes - hint.getNumBytesAsUTF8()).joinIntoString ("\n") + hint;
}

std::unique_ptr<RawLogView> makeView (const juce::String& text)
{
    auto view = std::make_unique<RawLogView> (text, jetbrainsFont (12.0f, false));
    view->setColour (juce::TextEditor::backgroundColourId, juce::Colour (backgroundArgb));
    view->setColour (juce::TextEditor::textColourId, juce::Colour (textArgb));
    view->setSize (640, 480);
    return view;
}

std::unique_ptr<RawLogView> makeView (const RfSourceSet& sources)
{
    return makeView (text (sources));
}

} // namespace Norvane::RawReceiverLog
