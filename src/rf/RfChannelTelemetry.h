#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** One receiver channel's telemetry, handed around by value.

    Every field has a "not reported" value, which is what a default-constructed
    record holds: integers -1 (except `antenna`, 0 = none, and `frequencyMHz`,
    0), the two levels -120, and `lastUpdateMs` 0 for "never updated".
*/
struct RfChannelTelemetry
{
    bool txPresent = false;
    juce::String name;
    juce::String txName;
    juce::String txModel;
    double frequencyMHz = 0.0;
    int batteryBars = -1;
    int batteryMinutes = -1;
    int batteryHealth = -1;
    juce::String batteryType;
    float rssiDbm = -120.0f;
    int rfBars = -1;
    int rfLevelA = -1;
    int rfLevelB = -1;
    int rfLedsA = -1;
    int rfLedsB = -1;
    int quality = -1;
    int antenna = 0;          // 0 none, 1 A, 2 B, 3 A and B
    float audioLevelDb = -120.0f;
    bool muted = false;
    bool interference = false;
    bool encrypted = false;
    juce::int64 lastUpdateMs = 0;   // wall clock; 0 = never

    bool operator== (const RfChannelTelemetry&) const = default;
};

/** The active-antenna code as shown on the cells and the overview:
    1 "A", 2 "B", 3 "A+B", anything else "-". */
juce::String antennaLabel (int antenna);

} // namespace Norvane
