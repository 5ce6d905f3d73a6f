/*
 * Turns receiver message bodies into per-channel records. handleMessage tokenises a body and
 * passes SAMPLE messages to applySample for metering, and REP messages to applyField for one
 * parameter each. Channel 0 carries only the model, whose text may resize the record vector.
 * Channels 1 and up index the vector one-based, and each change stamps the record with the
 * caller's time.
 */
#include "rf/AxientTelemetry.h"

#include "rf/AxientText.h"

namespace Norvane
{
namespace
{
    using AxientText::isDigits;
    using AxientText::parseInteger;

    /** A reported integer inside 0..maximum, else -1 ("not reported"). */
    int inRangeOrUnknown (const juce::String& value, int maximum)
    {
        // Text without digits parses as 0 and so counts as reported. With maximum 5, "abc" gives
        // 0, "7" gives -1 and "3" gives 3.
        const auto number = parseInteger (value);
        return (number >= 0 && number <= maximum) ? number : -1;
    }

    bool isValidBatteryBars (int bars) noexcept { return bars >= 0 && bars <= 5; }

    // Thresholds on the dBm + 120 scale. A level of 50 (-70 dBm) reaches 44 and gives 4 bars; a
    // level of 7 gives 0.
    int rfBarsForLevel (int level) noexcept
    {
        if (level >= 55) return 5;
        if (level >= 44) return 4;
        if (level >= 33) return 3;
        if (level >= 22) return 2;
        if (level >= 8)  return 1;
        return 0;
    }

    // The receiver reports RF levels as dBm + 120 (0 = -120 dBm).
    constexpr int levelScaleOffsetDb = 120;
}

// Every record starts default. A count of 0 becomes 1 channel and 9 becomes 4.
AxientTelemetry::AxientTelemetry (int channelCount)
    : channels ((size_t) limitChannelCount (channelCount))
{
}

RfChannelTelemetry AxientTelemetry::getChannel (int index) const
{
    if (index < 0 || index >= getNumChannels())
        return {};

    return channels[(size_t) index];
}

void AxientTelemetry::handleMessage (const juce::String& body, juce::int64 nowMs)
{
    const auto tokens = AxientText::tokenise (body);

    if (tokens.isEmpty())
        return;

    const auto kind = tokens[0].toUpperCase();

    if (kind == "SAMPLE")
    {
        applySample (tokens, nowMs);
        return;
    }

    if (kind != "REP" || tokens.size() < 2)
        return;

    // A REP without a channel number speaks for the receiver as channel 0, with its key at index
    // 1. In "REP 2 CHAN_NAME {LEAD VOX}" the channel is 2 and the key is at index 2.
    int channel = 0;
    int keyIndex = 1;

    if (isDigits (tokens[1]))
    {
        channel = parseInteger (tokens[1]);
        keyIndex = 2;
    }

    if (keyIndex >= tokens.size())
        return;

    juce::StringArray rest;

    // The value tokens are joined again with single spaces. A braced value comes through as one
    // token with its inner blanks intact.
    for (int i = keyIndex + 1; i < tokens.size(); ++i)
        rest.add (tokens[i]);

    auto value = rest.joinIntoString (" ").trim();

    // Braces come off only when both ends carry one, so "{LEAD VOX}" becomes "LEAD VOX".
    if (value.startsWithChar ('{') && value.endsWithChar ('}'))
        value = value.substring (1, value.length() - 1).trim();

    applyField (channel, tokens[keyIndex].toUpperCase(), value, nowMs);
}

void AxientTelemetry::applyField (int channel, const juce::String& key, const juce::String& value, juce::int64 nowMs)
{
    if (channel == 0)
    {
        if (key != "MODEL")
            return;

        model = value;

        // The resize keeps the records already there and adds default ones or drops those past the
        // new count. Any other model text leaves the count as it was.
        if (value.containsIgnoreCase ("AD4Q"))
            channels.resize (4);
        else if (value.containsIgnoreCase ("AD4D"))
            channels.resize (2);

        return;
    }

    if (channel < 1 || channel > getNumChannels())
        return;

    auto& record = channels[(size_t) channel - 1];
    record.lastUpdateMs = nowMs;

    if (key == "CHAN_NAME")
        record.name = value;
    else if (key == "TX_DEVICE_ID")
        record.txName = value;
    else if (key == "TX_MODEL")
        record.txModel = value.equalsIgnoreCase ("UNKNOWN") ? juce::String() : value;
    else if (key == "TX_BATT_TYPE")
        record.batteryType = value.equalsIgnoreCase ("UNKN") ? juce::String() : value;
    else if (key == "FREQUENCY")
        record.frequencyMHz = RfValueRange::frequencyOrUnreported (value.containsChar ('.') ? value.getDoubleValue()
                                                                                           : parseInteger (value) / 1000.0);
    else if (key == "TX_BATT_BARS")
        record.batteryBars = inRangeOrUnknown (value, 5);
    else if (key == "TX_BATT_MINS")
        record.batteryMinutes = RfValueRange::batteryMinutesOrUnreported (parseInteger (value));
    else if (key == "TX_BATT_HEALTH_PERCENT")
        record.batteryHealth = inRangeOrUnknown (value, 100);
    else if (key == "AUDIO_MUTE")
        record.muted = value.equalsIgnoreCase ("ON");
    else if (key == "INTERFERENCE_STATUS")
        record.interference = ! value.equalsIgnoreCase ("NONE");
    else if (key == "ENCRYPTION_STATUS")
        record.encrypted = value.equalsIgnoreCase ("ON") || value.equalsIgnoreCase ("ENABLED");
    else if (key == "CHAN_QUALITY")
        record.quality = inRangeOrUnknown (value, 5);

    // From the record's values as they stand, so the order of the replies
    // inside one dump does not matter.
    record.txPresent = record.txName.trim().isNotEmpty() || isValidBatteryBars (record.batteryBars);
}

void AxientTelemetry::applySample (const juce::StringArray& tokens, juce::int64 nowMs)
{
    // Token 11 is the last one read, so shorter samples are ignored. Positions used: 1 channel, 3
    // quality, 6 audio, 7 antenna letters, and 8 to 11 the LED masks and levels of A and B.
    if (tokens.size() < 12 || ! isDigits (tokens[1]))
        return;

    const int channel = parseInteger (tokens[1]);

    if (channel < 1 || channel > getNumChannels())
        return;

    auto& record = channels[(size_t) channel - 1];
    record.lastUpdateMs = nowMs;
    record.rfLedsA = RfValueRange::ledMaskOrUnreported (parseInteger (tokens[8]));
    record.rfLevelA = RfValueRange::rfLevelOrUnreported (parseInteger (tokens[9]));
    record.rfLedsB = RfValueRange::ledMaskOrUnreported (parseInteger (tokens[10]));
    record.rfLevelB = RfValueRange::rfLevelOrUnreported (parseInteger (tokens[11]));
    record.quality = inRangeOrUnknown (tokens[3], 5);

    // Token 7 names the active antennas by letter: "AB" gives antenna 3, "A" gives 1 and "B" gives
    // 2.
    const bool onA = tokens[7].containsIgnoreCase ("A");
    const bool onB = tokens[7].containsIgnoreCase ("B");

    // An unreadable level is -1, so the larger of the two is the readable one
    // when there is one.
    const int strongest = juce::jmax (record.rfLevelA, record.rfLevelB);

    if (! onA && ! onB)
    {
        record.antenna = 0;
        record.rfBars = 0;
    }
    else
    {
        // With no level to read the strength is not known, which is not the
        // same as no signal: 0 bars would mark a working link RF-critical.
        record.antenna = (onA && onB) ? 3 : (onA ? 1 : 2);
        record.rfBars = strongest >= 0 ? rfBarsForLevel (strongest) : -1;
    }

    // A strongest level of 50 reports -70 dBm; with neither level readable, -120 is reported.
    record.rssiDbm = strongest >= 0 ? (float) ((juce::int64) strongest - levelScaleOffsetDb) : -120.0f;
    record.audioLevelDb = RfValueRange::audioLevelOrUnreported (parseInteger (tokens[6]));
}

} // namespace Norvane
