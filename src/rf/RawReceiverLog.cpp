#include "rf/RawReceiverLog.h"

#include "look/Fonts.h"

namespace Norvane::RawReceiverLog
{

juce::String text (const juce::StringArray& rawLogLines)
{
    return rawLogLines.joinIntoString ("\n") + "\n\n(Close and reopen to refresh.)";
}

std::unique_ptr<juce::TextEditor> makeView (const juce::StringArray& rawLogLines)
{
    auto view = std::make_unique<juce::TextEditor>();
    view->setMultiLine (true);
    view->setReadOnly (true);
    view->setScrollbarsShown (true);
    view->setCaretVisible (false);
    view->setFont (jetbrainsFont (12.0f, false));
    view->setColour (juce::TextEditor::backgroundColourId, juce::Colour (backgroundArgb));
    view->setColour (juce::TextEditor::textColourId, juce::Colour (textArgb));
    view->setText (text (rawLogLines), juce::dontSendNotification);
    view->setSize (640, 480);
    return view;
}

} // namespace Norvane::RawReceiverLog
