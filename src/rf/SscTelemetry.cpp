#include "rf/SscTelemetry.h"

#include <cmath>

namespace Norvane
{
namespace
{
    bool isNumber (const juce::var& v) { return v.isInt() || v.isDouble(); }

    // juce::var counts arrays as objects too; a JSON object is a DynamicObject.
    bool isJsonObject (const juce::var& v) { return v.getDynamicObject() != nullptr; }

    /** A JSON number as an int with its fraction cut off; values beyond the
        int range stop at its ends rather than overflowing the conversion. */
    int toWholeNumber (const juce::var& v)
    {
        if (v.isInt())
            return (int) v;

        const auto d = (double) v;

        if (std::isnan (d))
            return 0;

        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                   (double) std::numeric_limits<int>::max(), d);
    }

    bool mentionsRf (const juce::String& text) { return text.containsIgnoreCase ("RF"); }
}

SscTelemetry::SscTelemetry (int channelCount)
    : channels ((size_t) limitChannelCount (channelCount))
{
}

RfChannelTelemetry SscTelemetry::getChannel (int index) const
{
    if (index < 0 || index >= getNumChannels())
        return {};

    return channels[(size_t) index];
}

void SscTelemetry::handleReply (const juce::var& reply, juce::int64 nowMs)
{
    if (! isJsonObject (reply))
        return;

    const auto device = reply.getProperty ("device", {});

    if (isJsonObject (device))
    {
        const auto name = device.getProperty ("name", {});

        if (name.isString())
            deviceName = name.toString();
    }

    for (int n = 1; n <= getNumChannels(); ++n)
    {
        const auto rx = reply.getProperty ("rx" + juce::String (n), {});

        if (isJsonObject (rx))
            parseRx (n - 1, rx, nowMs);
    }

    const auto mates = reply.getProperty ("mates", {});

    if (! isJsonObject (mates))
        return;

    for (int n = 1; n <= getNumChannels(); ++n)
    {
        const auto tx = mates.getProperty ("tx" + juce::String (n), {});

        if (isJsonObject (tx))
            parseTx (n - 1, tx);
    }
}

void SscTelemetry::parseRx (int index, const juce::var& rx, juce::int64 nowMs)
{
    auto& record = channels[(size_t) index];
    record.lastUpdateMs = nowMs;

    if (const auto rssi = rx.getProperty ("rssi", {}); isNumber (rssi))
    {
        const auto d = (double) rssi;
        const auto dbm = -std::abs (d);
        const bool possible = RfValueRange::isRssiDbm (dbm);
        record.rssiDbm = RfValueRange::rssiOrUnreported (dbm);

        // Receivers report either dBm or the level above -120 dBm. A reading
        // no receiver could give leaves no level, and tells nothing about the
        // transmitter: its presence stays as the last real reading left it.
        const auto level = d <= 0.0 ? d + 120.0 : d;
        record.rfLevelA = possible ? (int) std::lround (juce::jlimit (0.0, 80.0, level))
                                   : RfValueRange::rfLevelOrUnreported (-1);

        if (possible)
            record.txPresent = record.rssiDbm > -115.0f;
    }

    if (const auto rsqi = rx.getProperty ("rsqi", {}); isNumber (rsqi))
    {
        const int q = toWholeNumber (rsqi);
        const int bars = q < 0 ? 0 : juce::jmin (5, (juce::jmin (q, 100) + 10) / 20);
        record.quality = bars;
        record.rfBars = bars;
    }

    if (const auto frequency = rx.getProperty ("frequency", {}); isNumber (frequency) || frequency.isInt64())
    {
        // Receivers report kHz, some firmware Hz. Anything up to 10 GHz in kHz
        // is at most 10,000,000, and no wireless band lies below 10 MHz, so the
        // size of the number tells the unit: 1785200 is the 1.8 GHz band in kHz.
        const auto f = (double) frequency;
        record.frequencyMHz = RfValueRange::frequencyOrUnreported (f <= 10'000'000.0 ? f / 1000.0 : f / 1'000'000.0);
    }

    if (const auto mute = rx.getProperty ("mute", {}); mute.isBool())
        record.muted = (bool) mute;

    if (const auto name = rx.getProperty ("name", {}); name.isString() && name.toString().isNotEmpty())
        record.name = name.toString();

    if (const auto divi = rx.getProperty ("divi", {}); divi.isInt())
    {
        const int code = (int) divi;
        record.antenna = (code == 1 || code == 2) ? code : 3;
    }

    if (const auto warnings = rx.getProperty ("warnings", {}); warnings.isString())
    {
        record.interference = mentionsRf (warnings.toString());
    }
    else if (const auto* list = warnings.getArray())
    {
        record.interference = std::any_of (list->begin(), list->end(),
                                           [] (const juce::var& w) { return mentionsRf (w.toString()); });
    }
}

void SscTelemetry::parseTx (int index, const juce::var& tx)
{
    auto& record = channels[(size_t) index];

    if (const auto battery = tx.getProperty ("battery", {}); isJsonObject (battery))
    {
        if (const auto gauge = battery.getProperty ("gauge", {}); isNumber (gauge))
        {
            const int g = toWholeNumber (gauge);
            record.batteryHealth = -1;
            record.batteryBars = g < 0 ? 0 : (juce::jmin (g, 100) + 19) / 20;
        }

        // A runtime no transmitter can have (negative, beyond the receivers'
        // count, not finite) is not reported: read as 0 it would raise a
        // battery alarm on a full battery, and kept it would show a runtime
        // the receiver no longer gives.
        if (const auto lifetime = battery.getProperty ("lifetime", {}); isNumber (lifetime) || lifetime.isInt64())
            record.batteryMinutes = RfValueRange::batteryMinutesOrUnreported ((double) lifetime);
    }

    if (const auto type = tx.getProperty ("type", {}); type.isString())
        record.txModel = type.toString();

    if (record.txModel.isEmpty())
        record.txModel = "EW-DX";

    record.batteryType = "LION";
}

} // namespace Norvane
