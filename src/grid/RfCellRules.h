#pragma once

#include <juce_graphics/juce_graphics.h>

#include "look/ThemePalette.h"
#include "rf/RfChannelTelemetry.h"

#include <optional>
#include <vector>

namespace Norvane
{

/** What a channel cell makes of a receiver channel's telemetry, apart from
    painting: the warning strip, battery and status texts, badges, LED and
    antenna bar counts and the trend points. Pure functions; any thread. */
namespace RfCellRules
{
    /** A text with the palette role it is drawn in. */
    struct RoleText
    {
        juce::String text;
        int role = PaletteRole::primaryText;

        bool operator== (const RoleText&) const = default;
    };

    /** Lit LEDs of one antenna's bitmap: the set bits among its five lowest;
        -1 for a bitmap that is not reported (negative). */
    int litLedCount (int ledBitmap) noexcept;

    /** The one LED count both the compact RF bar and the trend use: the larger
        of the two antennas' lit counts, -1 when neither bitmap is reported. */
    int strongerLedCount (const RfChannelTelemetry& t) noexcept;

    /** Steps of the compact RF bar: the LED count, else rfBars, else 0. */
    int compactRfBarCount (const RfChannelTelemetry& t) noexcept;

    /** Steps of one antenna's bar in the solo view: its lit LEDs when the
        bitmap is reported, else 5 x level / 80 rounded half away from zero
        (0 for a negative level). */
    int antennaBarCount (int ledBitmap, int level) noexcept;

    /** The RF trend point: the LED count, else rfBars, over 5; -1 (a gap)
        when neither is reported. */
    float rfHistoryPoint (const RfChannelTelemetry& t) noexcept;

    /** The battery trend point, bars / 5, or -1 for unknown. */
    float batteryHistoryPoint (const RfChannelTelemetry& t) noexcept;

    /** 0 none, 1 amber (runtime 0..20 min, or weak signal with a transmitter),
        2 red (0 or 1 bars, or interference). Unknown values count as neither. */
    int rfSeverity (const RfChannelTelemetry& t) noexcept;

    /** Palette role of the compact cell's warning strip, or nothing. A present
        transmitter with no RF bars is red whatever the severity. */
    std::optional<int> warningStripRole (const RfChannelTelemetry& t) noexcept;

    /** The battery runtime counts as critical: 0..20 minutes. */
    bool runtimeIsCritical (const RfChannelTelemetry& t) noexcept;

    /** The battery icon's colour: green from 4 bars, amber 2-3, red 0-1, a
        faded grey when unknown, red whenever the runtime is critical. */
    juce::Colour batteryColour (const ThemePalette& palette, const RfChannelTelemetry& t);

    /** The compact RF row's battery text: "12m" for a critical runtime, else
        the bar count, else empty (no text, no width). Red when critical. */
    RoleText compactBatteryText (const RfChannelTelemetry& t);

    /** The compact RF row's status: MUTE, RFI, "--" without a transmitter,
        else the active antenna. */
    RoleText compactStatusText (const RfChannelTelemetry& t);

    /** The solo title's right text: frequency, model or "NO TX". */
    juce::String soloTitleDetail (const RfChannelTelemetry& t);

    /** The solo view's badges, left to right. */
    std::vector<RoleText> soloBadges (int prep, bool listening, bool hasRf, const RfChannelTelemetry& t);

    /** The solo view's battery line. */
    juce::String soloBatteryText (const RfChannelTelemetry& t);

    /** "3/5" for a reported quality, else "". */
    juce::String qualityText (int quality);

    /** Lit colour role of the page cell's quality dots: red up to 1, amber 2, green from 3. */
    int qualityLitRole (int quality) noexcept;
}

} // namespace Norvane
