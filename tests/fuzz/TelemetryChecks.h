/*
 * Two checks the telemetry fuzz targets share over one channel record. sameRecord compares two
 * records field by field, and requireSaneRecord requires each listed field to sit within its range
 * or at its "not reported" value. A target applies a reply, checks each record with
 * requireSaneRecord, then applies the same reply again and compares the records with sameRecord,
 * so both must treat every field the same way between the two passes.
 */
#pragma once

#include "FuzzChecks.h"

#include "rf/RfChannelTelemetry.h"

namespace Norvane::Fuzz
{
    inline bool sameRecord (const RfChannelTelemetry& a, const RfChannelTelemetry& b)
    {
        /* NaN never equals itself, so without this a record holding NaN would never match even an
           identical copy; two NaNs count as the same. */
        const auto sameNumber = [] (double x, double y) { return x == y || (std::isnan (x) && std::isnan (y)); };

        return a.txPresent == b.txPresent && a.name == b.name && a.txName == b.txName && a.txModel == b.txModel
            && sameNumber (a.frequencyMHz, b.frequencyMHz) && a.batteryBars == b.batteryBars
            && a.batteryMinutes == b.batteryMinutes && a.batteryHealth == b.batteryHealth
            && a.batteryType == b.batteryType && sameNumber (a.rssiDbm, b.rssiDbm) && a.rfBars == b.rfBars
            && a.rfLevelA == b.rfLevelA && a.rfLevelB == b.rfLevelB && a.rfLedsA == b.rfLedsA
            && a.rfLedsB == b.rfLedsB && a.quality == b.quality && a.antenna == b.antenna
            && sameNumber (a.audioLevelDb, b.audioLevelDb) && a.muted == b.muted
            && a.interference == b.interference && a.encrypted == b.encrypted && a.lastUpdateMs == b.lastUpdateMs;
    }

    /** What every record promises the cells and the overview, whatever a
        receiver sent. */
    inline void requireSaneRecord (const RfChannelTelemetry& record, juce::int64 nowMs)
    {
        /* A record either keeps 0 or carries exactly the time passed in, so applying a reply twice
           with one fixed time stamps the same value and the exact comparison above holds. */
        require (record.lastUpdateMs == 0 || record.lastUpdateMs == nowMs, "a record is stamped with the time it changed");
        require (record.antenna >= 0 && record.antenna <= 3, "the antenna code is 0 to 3");
        require (record.batteryBars >= -1 && record.batteryBars <= 5, "battery bars are -1 to 5");
        /* -1 is the only value allowed outside the range helper's check. */
        require (record.batteryMinutes == -1 || RfValueRange::isBatteryMinutes (record.batteryMinutes),
                 "a battery runtime is 0 to 59,999 minutes or not reported");
        require (record.rfBars >= -1 && record.rfBars <= 5, "RF bars are -1 to 5");
        require (record.quality >= -1 && record.quality <= 5, "quality is -1 to 5");
        /* For the frequency, 0.0 rather than -1 is the unreported value. */
        require (record.frequencyMHz == 0.0 || RfValueRange::isFrequencyMHz (record.frequencyMHz),
                 "a frequency is 1 to 10,000 MHz or not reported");
        /* The signal level has no unreported value and must always pass the range check. */
        require (RfValueRange::isRssiDbm (record.rssiDbm), "the signal level is -150 to +30 dBm");
        require (record.rfLevelA == -1 || RfValueRange::isRfLevel (record.rfLevelA), "antenna A's level is 0 to 150 or not reported");
        require (record.rfLevelB == -1 || RfValueRange::isRfLevel (record.rfLevelB), "antenna B's level is 0 to 150 or not reported");
        require (record.rfLedsA == -1 || RfValueRange::isLedMask (record.rfLedsA), "antenna A's LEDs are 0 to 31 or not reported");
        require (record.rfLedsB == -1 || RfValueRange::isLedMask (record.rfLedsB), "antenna B's LEDs are 0 to 31 or not reported");
        /* This rejects NaN and infinities, so the audio level can never be NaN here even though
           sameRecord would tolerate it. */
        require (std::isfinite (record.audioLevelDb), "the audio level is finite");
    }
}
