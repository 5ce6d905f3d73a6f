#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace Norvane
{

/** One chat line or page between the desk and the phones. */
struct ChatMessage
{
    /** The desk's own sender name; no phone name ever reads as it. */
    static constexpr const char* deskSender = "DESK";

    bool isFromDesk() const { return from == deskSender; }

    juce::int64 id = 0;       // from 1 upward for the whole program run
    juce::int64 timeMs = 0;   // wall clock, ms since 1970, when stored
    juce::String from;        // "DESK" or a phone's name
    juce::String text;        // trimmed, never empty
    bool flash = false;       // a page that makes every phone blink
};

/** The newest chat messages, shared by the desk's chat window (message
    thread) and every phone connection (their own threads); every call takes
    the log's lock. Outlives stops and starts of the phone server. */
class ChatLog final
{
public:
    static constexpr int maxMessages = 200;
    static constexpr int maxTextLength = 400;

    ChatLog() = default;

    /** Stores a message unless the trimmed text is empty; the text is cut to
        maxTextLength characters, the sender is kept as given. */
    void post (const juce::String& from, const juce::String& text, bool flash);

    /** Copies of every stored message with an id above lastSeenId, oldest first. */
    std::vector<ChatMessage> since (juce::int64 lastSeenId) const;

private:
    juce::CriticalSection lock;
    std::vector<ChatMessage> messages;
    std::atomic<juce::int64> sequence { 0 };

    JUCE_DECLARE_NON_COPYABLE (ChatLog)
};

} // namespace Norvane
