#include "phone/ChatLog.h"

#include "platform/Clock.h"

namespace Norvane
{

void ChatLog::post (const juce::String& from, const juce::String& text, bool flash)
{
    const auto trimmedText = text.trim();

    if (trimmedText.isEmpty())
        return;

    const juce::ScopedLock sl (lock);
    messages.push_back ({ ++sequence, Clock::get().wallMs(), from, trimmedText.substring (0, maxTextLength), flash });

    if (messages.size() > (size_t) maxMessages)
        messages.erase (messages.begin(), messages.end() - maxMessages);
}

std::vector<ChatMessage> ChatLog::since (juce::int64 lastSeenId) const
{
    const juce::ScopedLock sl (lock);
    std::vector<ChatMessage> result;

    for (const auto& message : messages)
        if (message.id > lastSeenId)
            result.push_back (message);

    return result;
}

} // namespace Norvane
