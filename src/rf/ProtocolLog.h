#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** The newest lines of a network source's conversation with its receiver,
    each stamped with the local time of day ("9:05:07  text").

    Not thread-safe by itself: the owning source guards it with its own lock.
*/
class ProtocolLog final
{
public:
    static constexpr int maxLines = 200;

    /** Appends a line stamped with the wall clock, dropping the oldest lines
        beyond the limit. */
    void append (const juce::String& text);

    const juce::StringArray& getLines() const noexcept { return lines; }

    /** The stamp put in front of a line written at that wall-clock time. */
    static juce::String timeOfDay (juce::int64 wallMs);

private:
    juce::StringArray lines;
};

} // namespace Norvane
