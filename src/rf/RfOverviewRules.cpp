/*
 * Turns overview rows into the texts, palette colours, row tint, blink phase and row height that
 * the RF overview paints. Each function reads only its arguments, so the painting code can call
 * them in any order. The battery colour copies the row's two battery fields into a telemetry
 * record and takes the channel cells' colour for it, so the overview and the cells match.
 */
#include "rf/RfOverviewRules.h"

#include "grid/CellRules.h"

namespace Norvane::RfOverviewRules
{
namespace
{
    bool isBetween (int value, int low, int high) noexcept { return value >= low && value <= high; }
}

RoleText summary (const std::vector<RfRow>& rows)
{
    // One pass counts the present transmitters and the rows at each severity; a row without a
    // transmitter still counts towards warn or crit. Example: three rows, two present, with
    // severities 0, 1 and 2 give "2 TX   1 warn   1 CRIT" in red.
    int tx = 0, warn = 0, crit = 0;

    for (const auto& row : rows)
    {
        tx += row.present ? 1 : 0;
        warn += row.severity == 1 ? 1 : 0;
        crit += row.severity == 2 ? 1 : 0;
    }

    juce::String text;
    text << tx << " TX";

    if (warn > 0)
        text << "   " << warn << " warn";

    if (crit > 0)
        text << "   " << crit << " CRIT";

    return { text, crit > 0 ? PaletteRole::red : (warn > 0 ? PaletteRole::amber : PaletteRole::green) };
}

RoleText runtimeText (const RfRow& row)
{
    // The colour comes from the minutes alone, even when the text falls back to bars, so an
    // unknown runtime (-1) always gets secondary text.
    const auto role = isBetween (row.batteryMinutes, 0, 20)  ? PaletteRole::red
                    : isBetween (row.batteryMinutes, 21, 45) ? PaletteRole::amber
                                                             : PaletteRole::secondaryText;

    if (row.batteryMinutes >= 0)
        return { juce::String (row.batteryMinutes) + " min", role };

    if (row.batteryBars >= 0)
        return { juce::String (row.batteryBars) + " bars", role };

    return { "--", role };
}

RoleText antennaText (const RfRow& row)
{
    // Mute is tested before interference, and both before a missing transmitter, so a muted
    // channel without a transmitter still reads MUTE.
    if (row.muted)
        return { "MUTE", PaletteRole::red };

    if (row.interference)
        return { "RFI", PaletteRole::red };

    if (! row.present)
        return { "--", PaletteRole::dimText };

    return { row.antenna.isEmpty() ? juce::String ("-") : row.antenna, PaletteRole::accent };
}

RoleText prepBadge (int prep)
{
    if (prep <= 0)
        return {};

    // A prep above 3 shows as 3; zero and negative values return an empty RoleText.
    const auto shown = std::min (prep, 3);
    return { CellRules::prepLongText (shown), CellRules::prepColourRole (shown) };
}

int severityRole (int severity) noexcept
{
    return severity == 2 ? PaletteRole::red : (severity == 1 ? PaletteRole::amber : PaletteRole::green);
}

juce::Colour batteryColour (const ThemePalette& palette, const RfRow& row)
{
    // The cells' battery icon follows the same rule.
    RfChannelTelemetry battery;
    battery.batteryBars = row.batteryBars;
    battery.batteryMinutes = row.batteryMinutes;
    return RfCellRules::batteryColour (palette, battery);
}

juce::Colour rowTint (const ThemePalette& palette, int severity, bool showMode, bool blinkOn)
{
    if (severity == 2)
        return palette[PaletteRole::red].withAlpha ((juce::uint8) (showMode && blinkOn ? 87 : 41));

    if (severity == 1)
        return palette[PaletteRole::amber].withAlpha ((juce::uint8) 23);

    return juce::Colours::transparentBlack;
}

bool blinkOn (juce::int64 counterMs) noexcept
{
    // Example: 0 to 349 ms gives phase 0 (on), 350 to 699 gives phase 1 (off), and 700 is on
    // again.
    return (counterMs / 350) % 2 == 0;
}

float rowHeight (bool showMode, float availableHeight, size_t numRows) noexcept
{
    if (! showMode)
        return 28.0f;

    // Example: 600 px over 12 rows gives 50; over 3 rows it gives 200, clamped to 64; over 40 rows
    // it gives 15, raised to 34, so the rows can be taller in total than the space. Zero rows
    // divide by one.
    return juce::jlimit (34.0f, 64.0f, availableHeight / (float) std::max<size_t> (numRows, 1));
}

} // namespace Norvane::RfOverviewRules
