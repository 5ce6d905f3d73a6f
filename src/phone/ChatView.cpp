/*
 * Builds the desk's chat panel and keeps it current by polling. Every pollMs the timer asks the
 * server for desk chat after lastSeenId and appends the new lines to the history, in runs grouped
 * by whether the desk sent them. Send, Return, FLASH and the quick replies all post the trimmed
 * input through the server as the desk and clear the input. The view appends nothing itself, so
 * even its own lines appear only through a later poll.
 */
#include "phone/ChatView.h"

#include "look/ThemeBroadcaster.h"
#include "phone/PhoneListenServer.h"

namespace Norvane
{

const juce::StringArray ChatView::quickReplyTexts { "ON MY WAY", "STAND BY", "CHECK YOUR CH", "ALL CLEAR" };

juce::String chatHistoryLine (const ChatMessage& message)
{
    // Time of day only, on the 24-hour clock and without seconds, giving for example "14:05  DESK
    // [FLASH]:  STAND BY".
    return juce::Time (message.timeMs).toString (false, true, false, true)
         + "  " + message.from + (message.flash ? " [FLASH]" : "") + ":  " + message.text;
}

ChatView::ChatView (PhoneListenServer* serverToUse, ThemeBroadcaster* themeToUse)
    : server (serverToUse),
      theme (themeToUse)
{
    addAndMakeVisible (history);

    input.setTextToShowWhenEmpty ("Message the phones...", juce::Colour (0xFF808080));
    input.onReturnKey = [this] { onSendClicked(); };
    addAndMakeVisible (input);

    sendButton.onClick = [this] { onSendClicked(); };
    addAndMakeVisible (sendButton);

    flashButton.setTooltip ("Send as a page: blinks every phone's screen");
    flashButton.onClick = [this] { onFlashClicked(); };
    addAndMakeVisible (flashButton);

    for (const auto& text : quickReplyTexts)
    {
        auto* button = quickReplies.add (std::make_unique<juce::TextButton> (text));
        // The raw pointer stays valid because quickReplies owns the button for the view's whole
        // life.
        button->onClick = [this, button] { onQuickReply (*button); };
        addAndMakeVisible (button);
    }

    // The editors keep the colours of the theme they were built in.
    const auto& palette = theme->palette();

    // Both are cast to Component* so one list covers them; setColour keyed by TextEditor ids works
    // on either.
    for (juce::Component* editor : { (juce::Component*) &history, (juce::Component*) &input })
    {
        editor->setColour (juce::TextEditor::backgroundColourId, palette[(size_t) PaletteRole::panelBackground]);
        editor->setColour (juce::TextEditor::textColourId, palette[(size_t) PaletteRole::primaryText]);
        editor->setColour (juce::TextEditor::outlineColourId, palette[(size_t) PaletteRole::outline]);
    }

    startTimer (pollMs);
    setSize (460, 420);
}

ChatView::~ChatView()
{
    // The Timer base is destroyed only after the members, so polling is stopped here first.
    stopTimer();
}

void ChatView::send (bool flash)
{
    const auto text = input.getText().trim();

    if (text.isEmpty())
        return;

    server->postChat (ChatMessage::deskSender, text, flash);
    input.clear();
    input.repaint();
}

void ChatView::onQuickReply (juce::TextButton& button)
{
    // Typed in, not set: setText's own change notification arrives after
    // the send and would put the sent text back into the emptied input.
    input.selectAll();
    input.insertTextAtCaret (button.getButtonText());
    send (false);
}

void ChatView::timerCallback()
{
    const auto messages = server->getDeskChatSince (lastSeenId);

    if (messages.empty())
        return;

    // Lines the history would trim at once are neither wrapped nor kept.
    static_assert (ChatLog::keptForDesk >= ChatHistoryView::maxLines);
    // Set to the newest id even when older lines are skipped below, so skipped lines are never
    // fetched again.
    lastSeenId = messages.back().id;
    // Keeps only what the history can hold: a batch of maxLines + 5 skips its oldest 5.
    const auto skipped = messages.size() - std::min (messages.size(), (size_t) ChatHistoryView::maxLines);

    // Lines go in runs of one sender kind: the desk's own are bold.
    for (size_t i = skipped; i < messages.size();)
    {
        const bool fromDesk = messages[i].isFromDesk();
        juce::StringArray run;

        // Advances the same i as the outer loop and ends the run at the first change of sender
        // kind; desk, desk, phone gives two appends, the first bold.
        for (; i < messages.size() && messages[i].isFromDesk() == fromDesk; ++i)
            run.add (chatHistoryLine (messages[i]));

        history.append (run, fromDesk);
    }
}

void ChatView::paint (juce::Graphics& g)
{
    g.fillAll (theme->palette()[(size_t) PaletteRole::windowBackground]);
}

void ChatView::resized()
{
    auto area = getLocalBounds().reduced (10);
    // reduced (10) can leave a negative size on a tiny component, so it is clamped to zero.
    area.setSize (std::max (0, area.getWidth()), std::max (0, area.getHeight()));

    // Each take cuts from the bottom, never more than is left, so rows stack upwards and shrink to
    // nothing when space runs out.
    const auto take = [&area] (int height) { return area.removeFromBottom (std::min (height, area.getHeight())); };

    auto replies = take (30);
    // A quarter of the width for each quick reply; the last one takes whatever the earlier ones
    // left.
    const int column = area.getWidth() / 4;

    for (auto* button : quickReplies)
        button->setBounds (replies.removeFromLeft (std::min (column, replies.getWidth())).reduced (2, 0));

    take (6);

    auto inputRow = take (30);
    // The input row fills from the right: FLASH 70, gap 6, Send 64, gap 6, and the input gets the
    // rest.
    const auto fromRight = [&inputRow] (int width) { return inputRow.removeFromRight (std::min (width, inputRow.getWidth())); };
    flashButton.setBounds (fromRight (70));
    fromRight (6);
    sendButton.setBounds (fromRight (64));
    fromRight (6);
    input.setBounds (inputRow);

    take (8);
    // The history gets everything left above the rows.
    history.setBounds (area);
}

} // namespace Norvane
