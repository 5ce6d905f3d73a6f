/*
 * Names the event types for the log, keeps the event vector bounded to its newest maxQcEvents
 * entries, and formats it as text, newest first.
 */
#include "audio/QcEvent.h"

namespace Norvane
{

const char* QcEventType::toText (int type) noexcept
{
    static constexpr const char* texts[] = { "CLIP", "DROPOUT", "RECOVER", "TX LOSS", "TX BACK",
                                             "BATT LOW", "BATT CRIT", "RF INTERF", "RF DROP", "CRACKLE" };

    // Types index the table in the order of the QcEventType constants; negative or too-large
    // values give "?".
    return type >= 0 && type < (int) std::size (texts) ? texts[type] : "?";
}

void appendQcEvent (std::vector<QcEvent>& events, const QcEvent& event)
{
    events.push_back (event);

    // Each call adds one event, so reaching 1001 events removes just the oldest one from the
    // front.
    if (events.size() > maxQcEvents)
        events.erase (events.begin(), events.begin() + (std::ptrdiff_t) (events.size() - maxQcEvents));
}

juce::String formatEventLog (const std::vector<QcEvent>& events)
{
    if (events.empty())
        return "No events logged yet.";

    juce::String text;
    // Reserves about 48 bytes per line so the string does not keep regrowing.
    text.preallocateBytes (events.size() * 48);

    for (auto it = events.rbegin(); it != events.rend(); ++it)
    {
        const juce::Time time (it->timeMs);

        // For example, a CLIP on channel index 3 at 9:05:07 reads "9:05:07   CLIP      CH 04   "
        // followed by the name; the hour is not padded.
        text << time.getHours() << ':'
             << juce::String (time.getMinutes()).paddedLeft ('0', 2) << ':'
             << juce::String (time.getSeconds()).paddedLeft ('0', 2)
             << "   " << juce::String (QcEventType::toText (it->type)).paddedRight (' ', 8)
             << "  CH " << juce::String (it->channelIndex + 1).paddedLeft ('0', 2)
             << "   " << it->channelName << "\r\n";
    }

    return text;
}

} // namespace Norvane
