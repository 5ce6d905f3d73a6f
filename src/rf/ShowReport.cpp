/*
 * Builds a self-contained HTML show report from per-channel session statistics, prep states and
 * the event log, and writes it to disk. build writes the head with an inline style sheet, a
 * channel table, then an event timeline. Each row comes from a helper, and the helpers pick a CSS
 * class that colours a cell as critical, warning, fine or muted. Names and models pass through
 * escapeHtml before they reach the markup. write hands the finished text to SafeFileWriter.
 */
#include "rf/ShowReport.h"

#include "platform/SafeFileWriter.h"

namespace Norvane::ShowReport
{
namespace
{
    constexpr const char* styleSheet =
        "body{font-family:-apple-system,Helvetica,Arial,sans-serif;background:#0b1220;color:#e6edf5;margin:32px;} "
        "h1{color:#7ab7e6;margin:0 0 4px;} "
        ".sub{color:#8a96a8;margin:0 0 22px;} "
        "table{border-collapse:collapse;width:100%;margin:14px 0 30px;font-size:13px;} "
        "th,td{border:1px solid #1f2a40;padding:6px 9px;text-align:left;} "
        "th{background:#131d31;color:#8a96a8;text-transform:uppercase;font-size:11px;letter-spacing:.04em;} "
        "tr:nth-child(even){background:#0e1626;} "
        ".crit{color:#e85040;font-weight:700;} "
        ".warn{color:#f0c040;} "
        ".ok{color:#34c275;} "
        ".mut{color:#8a96a8;} "
        "@media print{body{background:#fff;color:#000;} th{background:#eee;color:#333;} "
        "tr:nth-child(even){background:#f4f6f9;} td,th{border-color:#ccc;}}";

    // Turns a 0-based index into 1-based text padded to two digits: 0 gives "01" and 9 gives "10".
    // paddedLeft never shortens, so 99 gives "100".
    juce::String twoDigitChannel (int index)
    {
        return juce::String (index + 1).paddedLeft ('0', 2);
    }

    const char* prepText (int state)
    {
        static constexpr const char* texts[] = { "-", "Deployed", "Mic'd", "Checked" };
        // Out-of-range states are clamped: -1 shows "-" and 7 shows "Checked".
        return texts[juce::jlimit (0, 3, state)];
    }

    juce::String channelRow (int index, const RfSessionStats& s, int prepState)
    {
        // Critical when the lowest bar count is 1 or below, or when a known runtime (not negative)
        // is 20 min or less. For example, 3 bars with 15 min is critical, while 3 bars with -1 min
        // is not. Both battery cells share this class.
        const bool batteryCritical = s.minBatteryBars <= 1 || (s.minBatteryMinutes >= 0 && s.minBatteryMinutes <= 20);
        const juce::String batteryClass = batteryCritical ? "crit" : "ok";
        // Bar counts above 5 and runtimes of 1000000 or more are shown as a dash instead of a
        // number.
        const juce::String bars = s.minBatteryBars > 5 ? juce::String ("-") : juce::String (s.minBatteryBars) + " bars";
        const juce::String minutes = s.minBatteryMinutes >= 1000000 ? juce::String ("-") : juce::String (s.minBatteryMinutes) + " min";

        juce::String row;
        row << "<tr><td>" << twoDigitChannel (index) << "</td>"
            << "<td>" << escapeHtml (s.channelName) << "</td>"
            << "<td>" << escapeHtml (s.txModel) << "</td>"
            << "<td>" << prepText (prepState) << "</td>"
            << "<td class='" << batteryClass << "'>" << bars << "</td>"
            << "<td class='" << batteryClass << "'>" << minutes << "</td>"
            << "<td class='" << (s.txLossCount > 0 ? "crit" : "mut") << "'>" << s.txLossCount << "</td>"
            << "<td class='" << (s.interferenceCount > 0 ? "warn" : "mut") << "'>" << s.interferenceCount << "</td></tr>";
        return row;
    }

    const char* eventClass (const juce::String& name)
    {
        // Names are matched by substring, and the critical tests come first, so a name containing
        // both LOW and DROP is coloured critical.
        if (name.contains ("CRIT") || name.contains ("LOSS") || name == "CLIP" || name == "DROPOUT"
            || name.contains ("INTERF") || name.contains ("DROP"))
            return "crit";

        return name.contains ("LOW") ? "warn" : "ok";
    }

    juce::String eventRow (const QcEvent& e)
    {
        const juce::String name = QcEventType::toText (e.type);

        juce::String row;
        // The time of day only, with seconds, on a 24-hour clock.
        row << "<tr><td>" << juce::Time (e.timeMs).toString (false, true, true, true) << "</td>"
            << "<td class='" << eventClass (name) << "'>" << name << "</td>"
            << "<td>" << twoDigitChannel (e.channelIndex) << "</td>"
            << "<td>" << escapeHtml (e.channelName) << "</td></tr>";
        return row;
    }
}

juce::String escapeHtml (const juce::String& text)
{
    juce::String result;
    // Escaping only ever lengthens the text, so its own size plus a little slack covers the usual
    // case.
    result.preallocateBytes (text.getNumBytesAsUTF8() + 16);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        switch (c)
        {
            case '&':  result << "&amp;"; break;
            case '<':  result << "&lt;"; break;
            case '>':  result << "&gt;"; break;
            case '"':  result << "&quot;"; break;
            case '\'': result << "&#39;"; break;
            // Every other character, non-ASCII included, is copied unchanged.
            default:   result << juce::String::charToString (c); break;
        }
    }

    return result;
}

juce::String build (std::span<const RfSessionStats> stats,
                    std::span<const int> prep,
                    const std::vector<QcEvent>& events,
                    juce::Time generatedAt,
                    const juce::String& makerDomain)
{
    juce::String html;
    // A size estimate, 4096 bytes for the fixed parts plus 160 per event row, so the string rarely
    // has to grow.
    html.preallocateBytes (4096 + 160 * events.size());

    html << "<!doctype html><html><head><meta charset='utf-8'><title>Norvane Tavix - Show Report</title><style>"
         << styleSheet << "</style></head><body>"
         << "<h1>Norvane Tavix - Show Report</h1>"
         << "<p class='sub'>Generated " << generatedAt.toString (true, true, false, true) << "</p>"
         << "<table><tr><th>Ch</th><th>Channel</th><th>TX</th><th>Prep</th><th>Min battery</th>"
            "<th>Min runtime</th><th>TX losses</th><th>Interference</th></tr>";

    bool anyChannel = false;

    // At most the first 64 grid channels are listed. A channel with no prep entry gets 0, which
    // shows as "-".
    for (size_t k = 0; k < stats.size() && k < 64; ++k)
    {
        if (! stats[k].seen)
            continue;

        html << channelRow ((int) k, stats[k], k < prep.size() ? prep[k] : 0);
        anyChannel = true;
    }

    // Keeps the table from being empty when no channel was seen.
    if (! anyChannel)
        html << "<tr><td colspan='8' class='mut'>No wireless channels seen this session.</td></tr>";

    html << "</table><h1 style='font-size:18px'>Event timeline</h1>"
            "<table><tr><th>Time</th><th>Event</th><th>Ch</th><th>Channel</th></tr>";

    if (events.empty())
        html << "<tr><td colspan='4' class='mut'>No events logged.</td></tr>";

    // Rows follow the vector's order; nothing here sorts them.
    for (const auto& event : events)
        html << eventRow (event);

    html << "</table><p class='sub'>Norvane Tavix - " << escapeHtml (makerDomain) << "</p></body></html>";
    return html;
}

bool write (const juce::File& target, const juce::String& document)
{
    return SafeFileWriter::replaceWithText (target, document, SafeFileWriter::Access::usual);
}

} // namespace Norvane::ShowReport
