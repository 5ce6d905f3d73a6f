#pragma once

#include <functional>

#include <juce_core/juce_core.h>

namespace Norvane::Testing
{

/** Checks `condition` every millisecond until it holds or the time is up. */
inline bool eventually (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

/** The log lines without their time-of-day stamps ("9:05:07  "). */
inline juce::StringArray withoutStamps (const juce::StringArray& lines)
{
    juce::StringArray texts;

    for (const auto& line : lines)
        texts.add (line.fromFirstOccurrenceOf ("  ", false, false));

    return texts;
}

inline bool hasLine (const juce::StringArray& lines, const juce::String& text)
{
    return withoutStamps (lines).contains (text);
}

} // namespace Norvane::Testing
