#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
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
    thread) and every phone connection (their own threads); every call but
    latestId takes the log's lock. Outlives stops and starts of the phone
    server.

    Phones get the newest maxMessages. The desk's window polls, and between
    two polls 64 phones can each post their burst and more; it reads from
    the newest keptForDesk, more than its own history keeps, so whatever
    arrives between two polls, the window shows what it would have shown
    had it seen every line. */
class ChatLog final
{
public:
    static constexpr int maxMessages = 200;
    static constexpr int keptForDesk = 1024;
    static constexpr int maxTextLength = 400;

    ChatLog() = default;

    /** Stores a message unless the trimmed text is empty; the text is cut to
        maxTextLength characters, the sender is kept as given. */
    void post (const juce::String& from, const juce::String& text, bool flash);

    /** Copies of the newest maxMessages with an id above lastSeenId, oldest first. */
    std::vector<ChatMessage> since (juce::int64 lastSeenId) const { return newestSince (lastSeenId, maxMessages); }

    /** The same from the newest keptForDesk, for the desk's own window. */
    std::vector<ChatMessage> deskSince (juce::int64 lastSeenId) const { return newestSince (lastSeenId, keptForDesk); }

    /** The id of the newest message; no lock, so a link can look for new
        lines on every pass and copy them only when there are some. */
    juce::int64 latestId() const noexcept { return sequence.load(); }

private:
    std::vector<ChatMessage> newestSince (juce::int64 lastSeenId, int newest) const;

    juce::CriticalSection lock;
    std::deque<ChatMessage> messages;   // ids rise from front to back
    std::atomic<juce::int64> sequence { 0 };

    JUCE_DECLARE_NON_COPYABLE (ChatLog)
};

} // namespace Norvane
