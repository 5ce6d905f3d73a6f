#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** The newest lines of a network source's conversation with its receiver,
    each stamped with the local time of day ("9:05:07  text").

    Whatever a device sends ends up here and in the raw log window, so every
    entry is one visible line of bounded length: control characters escaped,
    then at most maxEntryChars characters, a longer entry ending in " [cut]".
    A device can neither freeze the window with a huge run of text nor forge
    lines or headings of its own.

    Not thread-safe by itself: the owning source guards it with its own lock.
*/
class ProtocolLog final
{
public:
    static constexpr int maxLines = 200;
    static constexpr int maxEntryChars = 200;

    /** A device's own name in a log heading needs no more than this. */
    static constexpr int maxLabelChars = 32;

    /** Appends an entry stamped with the wall clock, dropping the oldest lines
        beyond the limit. */
    void append (const juce::String& text);

    /** Appends what came from the device after the source's own direction
        mark ("<< "), which does not count against the entry's length. */
    void appendReceived (const juce::String& direction, const juce::String& received);

    const juce::StringArray& getLines() const noexcept { return lines; }

    /** The stamp put in front of a line written at that wall-clock time. */
    static juce::String timeOfDay (juce::int64 wallMs);

    /** A name the device gave itself, as a log heading shows it. */
    static juce::String deviceLabelText (const juce::String& name);

private:
    juce::StringArray lines;
};

} // namespace Norvane
