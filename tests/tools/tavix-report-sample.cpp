// Writes a show report through the desk's own builder and writer from a JSON
// description, so the document can be checked from outside the desk (for
// example loaded in a browser).
//
//   tavix-report-sample STATE.json OUT.html
//
// STATE.json: { "generatedMs": 1772701625000, "maker": "norvane.example",
//   "channels": [ { "index": 0, "channelName": "LEAD", "txModel": "AD2",
//                   "minBatteryBars": 3, "minBatteryMinutes": 40,
//                   "txLossCount": 0, "interferenceCount": 1, "prep": 2 } ],
//   "events": [ { "timeMs": 1772701626000, "channel": 0, "type": 3,
//                 "channelName": "LEAD" } ] }
// Every listed channel counts as seen.

#include <juce_core/juce_core.h>

#include <array>
#include <iostream>

#include "rf/ShowReport.h"

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: tavix-report-sample STATE.json OUT.html\n";
        return 2;
    }

    const juce::File stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    const auto state = juce::JSON::parse (stateFile.loadFileAsString());

    if (! state.isObject())
    {
        std::cerr << "tavix-report-sample: " << argv[1] << " is not a JSON object\n";
        return 2;
    }

    std::array<Norvane::RfSessionStats, 64> stats {};
    std::array<int, 64> prep {};
    std::vector<Norvane::QcEvent> events;

    if (const auto* channels = state["channels"].getArray())
    {
        for (const auto& channel : *channels)
        {
            const int index = channel["index"];

            if (index < 0 || index >= 64)
                continue;

            auto& s = stats[(size_t) index];
            s.seen = true;
            s.channelName = channel["channelName"].toString();
            s.txModel = channel["txModel"].toString();
            s.minBatteryBars = channel.hasProperty ("minBatteryBars") ? (int) channel["minBatteryBars"] : 99;
            s.minBatteryMinutes = channel.hasProperty ("minBatteryMinutes") ? (int) channel["minBatteryMinutes"] : 1000000;
            s.txLossCount = channel["txLossCount"];
            s.interferenceCount = channel["interferenceCount"];
            prep[(size_t) index] = channel["prep"];
        }
    }

    if (const auto* list = state["events"].getArray())
        for (const auto& event : *list)
            events.push_back ({ (juce::int64) event["timeMs"], (int) event["channel"], (int) event["type"], event["channelName"].toString() });

    const auto generated = state.hasProperty ("generatedMs") ? juce::Time ((juce::int64) state["generatedMs"]) : juce::Time::getCurrentTime();
    const auto document = Norvane::ShowReport::build (stats, prep, events, generated, state["maker"].toString());

    if (! Norvane::ShowReport::write (outFile, document))
    {
        std::cerr << "tavix-report-sample: could not write " << argv[2] << "\n";
        return 1;
    }

    return 0;
}
