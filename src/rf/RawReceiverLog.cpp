#include "rf/RawReceiverLog.h"

#include "look/Fonts.h"

namespace Norvane::RawReceiverLog
{

juce::String text (const RfSourceSet& sources)
{
    const juce::String hint ("\n\n(Close and reopen to refresh.)");
    return sources.rawLog (maxTextBytes - hint.getNumBytesAsUTF8()).joinIntoString ("\n") + hint;
}

std::unique_ptr<juce::TextEditor> makeView (const RfSourceSet& sources)
{
    auto view = std::make_unique<juce::TextEditor>();
    view->setMultiLine (true);
    view->setReadOnly (true);
    view->setScrollbarsShown (true);
    view->setCaretVisible (false);
    view->setFont (jetbrainsFont (12.0f, false));
    view->setColour (juce::TextEditor::backgroundColourId, juce::Colour (backgroundArgb));
    view->setColour (juce::TextEditor::textColourId, juce::Colour (textArgb));
    // Sized first: laid out at no width, every run of text would be broken
    // into one-character lines, at a cost that grows with the square of
    // the run's length.
    view->setSize (640, 480);
    view->setText (text (sources), juce::dontSendNotification);
    return view;
}

} // namespace Norvane::RawReceiverLog
