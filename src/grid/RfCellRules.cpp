/*
 * Derives from a channel's RfChannelTelemetry the LED and bar counts, trend points, warning roles,
 * colours, texts and badges a channel cell shows, with no painting. Negative telemetry values mean
 * "not reported": bitmaps, bars, minutes and health are checked for sign before use. Where LED
 * bitmaps are reported they win over rfBars, and strongerLedCount feeds both the compact bar and
 * the RF trend. rfSeverity feeds warningStripRole, and runtimeIsCritical feeds severity, battery
 * colour and battery text alike.
 */
#include "grid/RfCellRules.h"

#include "grid/CellRules.h"

#include <bit>
#include <cmath>

namespace Norvane::RfCellRules
{
namespace
{
    // Inclusive at both ends, so a range starting at 0 rejects negative, unreported values.
    bool isBetween (int value, int low, int high) noexcept { return value >= low && value <= high; }
}

int litLedCount (int ledBitmap) noexcept
{
    if (ledBitmap < 0)
        return -1;

    // Only the five lowest bits count. For example, 45 (binary 101101) masked with 31 gives 13
    // (01101), so 3 LEDs are lit.
    return std::popcount ((unsigned int) ledBitmap & 31u);
}

int strongerLedCount (const RfChannelTelemetry& t) noexcept
{
    // A single reported bitmap wins even with nothing lit; the result is -1 only when both bitmaps
    // are negative.
    return std::max (litLedCount (t.rfLedsA), litLedCount (t.rfLedsB));
}

int compactRfBarCount (const RfChannelTelemetry& t) noexcept
{
    // A reported count of 0 is used even if rfBars is higher; a negative rfBars gives 0.
    if (const auto leds = strongerLedCount (t); leds >= 0)
        return leds;

    return std::max (0, t.rfBars);
}

int antennaBarCount (int ledBitmap, int level) noexcept
{
    if (ledBitmap >= 0)
        return litLedCount (ledBitmap);

    if (level < 0)
        return 0;

    // Levels of 80 and above give 5. For example, level 40 gives 2.5, which lround takes to 3.
    return (int) std::lround (5.0 * juce::jlimit (0.0, 1.0, level / 80.0));
}

float rfHistoryPoint (const RfChannelTelemetry& t) noexcept
{
    // For example, 3 lit LEDs give 0.6.
    if (const auto leds = strongerLedCount (t); leds >= 0)
        return (float) leds / 5.0f;

    // A strength nobody reported is a gap in the line, not a drop to no
    // signal, whether or not a transmitter is there.
    return t.rfBars >= 0 ? (float) t.rfBars / 5.0f : -1.0f;
}

float batteryHistoryPoint (const RfChannelTelemetry& t) noexcept
{
    return t.batteryBars >= 0 ? (float) t.batteryBars / 5.0f : -1.0f;
}

bool runtimeIsCritical (const RfChannelTelemetry& t) noexcept
{
    return isBetween (t.batteryMinutes, 0, 20);
}

int rfSeverity (const RfChannelTelemetry& t) noexcept
{
    // Red conditions are checked first, so they win over any amber condition.
    if (isBetween (t.batteryBars, 0, 1) || t.interference)
        return 2;

    // Counts only with a transmitter present and RSSI strictly between -120 and -90 dBm; -120
    // itself is not weak.
    const bool weakSignal = t.txPresent && t.rssiDbm > -120.0f && t.rssiDbm < -90.0f;

    if (runtimeIsCritical (t) || weakSignal)
        return 1;

    return 0;
}

std::optional<int> warningStripRole (const RfChannelTelemetry& t) noexcept
{
    const auto severity = rfSeverity (t);

    // Only an rfBars of exactly 0 triggers this; a negative, unreported value does not.
    if (severity == 2 || (t.txPresent && t.rfBars == 0))
        return PaletteRole::red;

    if (severity == 1)
        return PaletteRole::amber;

    return std::nullopt;
}

juce::Colour batteryColour (const ThemePalette& palette, const RfChannelTelemetry& t)
{
    // A critical runtime makes the icon red even at 4 or more bars.
    if (runtimeIsCritical (t))
        return palette[PaletteRole::red];

    if (t.batteryBars < 0)
        return palette[PaletteRole::grey].withAlpha ((juce::uint8) 0x80);

    if (t.batteryBars >= 4)
        return palette[PaletteRole::green];

    return palette[t.batteryBars >= 2 ? PaletteRole::amber : PaletteRole::red];
}

RoleText compactBatteryText (const RfChannelTelemetry& t)
{
    // The role is fixed before the text is chosen, so even the empty text carries it.
    const auto role = (isBetween (t.batteryBars, 0, 1) || runtimeIsCritical (t)) ? PaletteRole::red
                                                                                 : PaletteRole::secondaryText;
    // For example, 12 minutes gives "12m".
    if (runtimeIsCritical (t))
        return { juce::String (t.batteryMinutes) + "m", role };

    if (t.batteryBars >= 0)
        return { juce::String (t.batteryBars), role };

    return { {}, role };
}

RoleText compactStatusText (const RfChannelTelemetry& t)
{
    // The first match wins: mute, then interference, then no transmitter.
    if (t.muted)
        return { "MUTE", PaletteRole::red };

    if (t.interference)
        return { "RFI", PaletteRole::red };

    if (! t.txPresent)
        return { "--", PaletteRole::dimText };

    return { antennaLabel (t.antenna), PaletteRole::accent };
}

juce::String soloTitleDetail (const RfChannelTelemetry& t)
{
    juce::String text;

    // Printed with three decimals, e.g. "606.125 MHz". Without a valid frequency the text begins
    // with the three spaces before the model.
    if (RfValueRange::isFrequencyMHz (t.frequencyMHz))
        text << juce::String (t.frequencyMHz, 3) << " MHz";

    if (t.txModel.isNotEmpty())
        text << "   " << t.txModel;
    else if (! t.txPresent)
        text << "   NO TX";

    return text;
}

std::vector<RoleText> soloBadges (int prep, bool listening, bool hasRf, const RfChannelTelemetry& t)
{
    std::vector<RoleText> badges;

    if (prep != 0)
        badges.push_back ({ CellRules::prepLongText (prep), CellRules::prepColourRole (prep) });

    if (listening)
        badges.push_back ({ "LISTEN", PaletteRole::listeningHighlight });

    // The telemetry adds badges only when hasRf is set; prep and listening come first in every
    // case.
    if (hasRf)
    {
        if (t.muted)
            badges.push_back ({ "MUTE", PaletteRole::red });

        if (t.interference)
            badges.push_back ({ "RFI", PaletteRole::red });

        if (t.encrypted)
            badges.push_back ({ "ENC", PaletteRole::accent });
    }

    return badges;
}

juce::String soloBatteryText (const RfChannelTelemetry& t)
{
    if (t.batteryBars < 0)
        return t.txPresent ? "battery unknown" : "no transmitter";

    juce::String text;
    // For example, 3 bars, 95 minutes and 80 percent health give "3 bars   95 min   80%".
    text << t.batteryBars << " bars";

    if (t.batteryMinutes >= 0)
        text << "   " << t.batteryMinutes << " min";

    if (t.batteryHealth >= 0)
        text << "   " << t.batteryHealth << "%";

    if (t.batteryType.isNotEmpty())
        text << "   " << t.batteryType;

    return text;
}

juce::String qualityText (int quality)
{
    return quality >= 0 ? juce::String (quality) + "/5" : juce::String();
}

int qualityLitRole (int quality) noexcept
{
    // Negative, unreported qualities also fall in here and are red; 3 and above are green.
    if (quality <= 1)
        return PaletteRole::red;

    return quality == 2 ? PaletteRole::amber : PaletteRole::green;
}

} // namespace Norvane::RfCellRules
