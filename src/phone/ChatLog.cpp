/*
 * Keeps a lock-guarded, bounded queue of chat messages. post trims, numbers and appends each line
 * and drops the oldest beyond keptForDesk; newestSince copies out the tail after a given id.
 */
#include "phone/ChatLog.h"

#include "platform/Clock.h"

#include <algorithm>

namespace Norvane
{

void ChatLog::post (const juce::String& from, const juce::String& text, bool flash)
{
    const auto trimmedText = text.trim();

    if (trimmedText.isEmpty())
        return;

    const juce::ScopedLock sl (lock);
    messages.push_back ({ ++sequence, Clock::get().wallMs(), from, trimmedText.substring (0, maxTextLength), flash });

    while (messages.size() > (size_t) keptForDesk)
        messages.pop_front();
}

std::vector<ChatMessage> ChatLog::newestSince (juce::int64 lastSeenId, int newest) const
{
    const juce::ScopedLock sl (lock);
    // Starts at most newest entries from the back: with 1024 stored and newest 200, first points
    // at index 824.
    auto first = messages.end() - std::min ((std::ptrdiff_t) newest, (std::ptrdiff_t) messages.size());
    // Ids rise from front to back, so a binary search finds the first id above lastSeenId.
    first = std::upper_bound (first, messages.end(), lastSeenId,
                              [] (juce::int64 id, const ChatMessage& message) { return id < message.id; });
    return { first, messages.end() };
}

} // namespace Norvane
