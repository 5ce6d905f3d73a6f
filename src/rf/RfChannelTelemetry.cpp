/*
 * Labels the antenna code and checks raw receiver values against plausible ranges. Any value
 * outside its range is replaced by the matching field of a default-constructed record, so the
 * fallbacks always follow the struct's defaults.
 */
#include "rf/RfChannelTelemetry.h"

#include <cmath>

namespace Norvane
{

juce::String antennaLabel (int antenna)
{
    switch (antenna)
    {
        case 1:  return "A";
        case 2:  return "B";
        case 3:  return "A+B";
        default: return "-";
    }
}

namespace RfValueRange
{
    namespace
    {
        // Comparisons are false for NaN, so NaN falls outside every range.
        bool within (double value, double low, double high) noexcept { return value >= low && value <= high; }

        // Used only for its default field values; changing a default in the struct changes the
        // fallback here.
        const RfChannelTelemetry unreported;
    }

    bool isFrequencyMHz (double mhz) noexcept      { return within (mhz, 1.0, 10'000.0); }
    bool isRssiDbm (double dbm) noexcept           { return within (dbm, -150.0, 30.0); }
    // The checks take int64, so a large parsed value is refused before it is narrowed to int.
    bool isRfLevel (juce::int64 level) noexcept    { return level >= 0 && level <= 150; }
    bool isLedMask (juce::int64 mask) noexcept     { return mask >= 0 && mask <= 31; }
    bool isBatteryMinutes (double minutes) noexcept { return minutes >= 0.0 && minutes < 60'000.0; }

    double frequencyOrUnreported (double mhz) noexcept
    {
        return isFrequencyMHz (mhz) ? mhz : unreported.frequencyMHz;
    }

    float rssiOrUnreported (double dbm) noexcept
    {
        return isRssiDbm (dbm) ? (float) dbm : unreported.rssiDbm;
    }

    int rfLevelOrUnreported (juce::int64 level) noexcept
    {
        return isRfLevel (level) ? (int) level : unreported.rfLevelA;
    }

    int ledMaskOrUnreported (juce::int64 mask) noexcept
    {
        return isLedMask (mask) ? (int) mask : unreported.rfLedsA;
    }

    int batteryMinutesOrUnreported (double minutes) noexcept
    {
        // The cast cuts the fraction toward zero, so 90.9 gives 90; the range check keeps the
        // value within int.
        return isBatteryMinutes (minutes) ? (int) minutes : unreported.batteryMinutes;
    }

    float audioLevelOrUnreported (double level) noexcept
    {
        const auto asFloat = (float) level;
        return std::isfinite (asFloat) ? asFloat : unreported.audioLevelDb;
    }
}

} // namespace Norvane
