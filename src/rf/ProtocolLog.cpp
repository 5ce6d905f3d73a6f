#include "rf/ProtocolLog.h"

#include "platform/Clock.h"

namespace Norvane
{

void ProtocolLog::append (const juce::String& text)
{
    lines.add (timeOfDay (Clock::get().wallMs()) + "  " + text);

    if (lines.size() > maxLines)
        lines.removeRange (0, lines.size() - maxLines);
}

juce::String ProtocolLog::timeOfDay (juce::int64 wallMs)
{
    return juce::Time (wallMs).toString (false, true, true, true);
}

} // namespace Norvane
