/*
 * Appends entries stamped with the time of day, escaped and cut to length, to a list bounded at
 * maxLines. A plain entry is a received entry with an empty direction mark.
 */
#include "rf/ProtocolLog.h"

#include "platform/Clock.h"
#include "rf/WireText.h"

namespace Norvane
{

void ProtocolLog::append (const juce::String& text)
{
    appendReceived ({}, text);
}

void ProtocolLog::appendReceived (const juce::String& direction, const juce::String& received)
{
    lines.add (timeOfDay (Clock::get().wallMs()) + "  " + direction + visibleWireText (received, maxEntryChars));

    // Removing the excess from the front keeps the newest maxLines lines.
    if (lines.size() > maxLines)
        lines.removeRange (0, lines.size() - maxLines);
}

juce::String ProtocolLog::timeOfDay (juce::int64 wallMs)
{
    return juce::Time (wallMs).toString (false, true, true, true);
}

juce::String ProtocolLog::deviceLabelText (const juce::String& name)
{
    return visibleWireText (name, maxLabelChars);
}

} // namespace Norvane
