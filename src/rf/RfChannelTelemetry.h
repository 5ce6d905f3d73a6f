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

/** What a receiver can report, so that a value that is not finite or lies
    outside it is read as "not reported" rather than shown as a reading. The
    parsers keep to these, and what shows a value checks again. Any thread. */
namespace RfValueRange
{
    /** 1 to 10,000 MHz; 0 is "not reported". */
    bool isFrequencyMHz (double mhz) noexcept;
    /** -150 to +30 dBm. */
    bool isRssiDbm (double dbm) noexcept;
    /** 0 to 150 on the receiver's positive scale (-120 to +30 dBm). */
    bool isRfLevel (juce::int64 level) noexcept;
    /** A mask of the five level LEDs, 0 to 31. */
    bool isLedMask (juce::int64 mask) noexcept;
    /** Battery runtime from 0 up to 60,000 minutes (not included), the most
        a receiver counts. */
    bool isBatteryMinutes (double minutes) noexcept;

    /** The value itself when it is a possible reading, else the field's
        "not reported" value. */
    double frequencyOrUnreported (double mhz) noexcept;
    float rssiOrUnreported (double dbm) noexcept;
    int rfLevelOrUnreported (juce::int64 level) noexcept;
    int ledMaskOrUnreported (juce::int64 mask) noexcept;
    /** Whole minutes (the fraction cut off), or -1. */
    int batteryMinutesOrUnreported (double minutes) noexcept;
    /** Its unit is not given: any finite value, else -120. */
    float audioLevelOrUnreported (double level) noexcept;
}

/** The active-antenna code as shown on the cells and the overview:
    1 "A", 2 "B", 3 "A+B", anything else "-". */
juce::String antennaLabel (int antenna);

} // namespace Norvane
