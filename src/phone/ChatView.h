#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "phone/ChatHistoryView.h"
#include "phone/ChatLog.h"

namespace Norvane
{

class PhoneListenServer;
class ThemeBroadcaster;

/** One line of the chat history, without a line end: the local time of day
    on the 24-hour clock (the hour without a leading zero), the sender,
    " [FLASH]" for a page, and the text. */
juce::String chatHistoryLine (const ChatMessage& message);

/** The desk's chat and paging panel: the newest messages of the shared chat
    log as lines, the desk's own in bold so that no phone line can take their
    look, an input with Send and FLASH (a page that makes every phone blink),
    and four quick replies. It polls the log, so it goes on working across
    stops and starts of the server.

    The history keeps the newest ChatHistoryView::maxLines lines and lays
    out only what changed, so a phone chatting at its limit costs each poll
    the same, however long the window has been open. Message thread only. */
class ChatView final : public juce::Component,
                       private juce::Timer
{
public:
    static constexpr int pollMs = 500;
    static const juce::StringArray quickReplyTexts;

    ChatView (PhoneListenServer* server, ThemeBroadcaster* theme);
    ~ChatView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Posts the trimmed input as the desk's message (a page when flash is
        set) and empties the input; a blank input sends nothing. */
    void send (bool flash);

    void onSendClicked() { send (false); }
    void onFlashClicked() { send (true); }

    /** Puts the button's text into the input as if typed, then sends it. */
    void onQuickReply (juce::TextButton& button);

    /** Shows the messages stored since the last poll; the timer runs it. */
    void pollChat() { timerCallback(); }

    ChatHistoryView& getHistory() noexcept { return history; }
    juce::TextEditor& getInput() noexcept { return input; }
    juce::TextButton& getSendButton() noexcept { return sendButton; }
    juce::TextButton& getFlashButton() noexcept { return flashButton; }
    juce::TextButton& getQuickReply (int index) noexcept { return *quickReplies[index]; }

private:
    void timerCallback() override;

    PhoneListenServer* server;
    ThemeBroadcaster* theme;
    juce::int64 lastSeenId = 0;
    ChatHistoryView history;
    juce::TextEditor input;
    juce::TextButton sendButton { "Send" };
    juce::TextButton flashButton { "FLASH" };
    juce::OwnedArray<juce::TextButton> quickReplies;

    // FLASH has a tooltip, and a tooltip shows only where a tooltip window exists.
    juce::TooltipWindow tooltipWindow { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChatView)
};

} // namespace Norvane
