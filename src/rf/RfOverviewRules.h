#pragma once

#include <vector>

#include "grid/RfCellRules.h"
#include "look/ThemePalette.h"
#include "rf/RfRow.h"

namespace Norvane
{

/** What the RF overview shows for its rows, apart from where: the summary,
    the runtime and antenna texts, the prep badge, the battery and status
    colours and the critical rows' blink. Pure functions; any thread. */
namespace RfOverviewRules
{
    using RoleText = RfCellRules::RoleText;

    /** "<n> TX", then "   <n> warn" and "   <n> CRIT" when there are any;
        red with a critical row, amber with a warning, else green. */
    RoleText summary (const std::vector<RfRow>& rows);

    /** "<n> min" for a known runtime, else "<n> bars", else "--"; red for
        0-20 minutes, amber for 21-45, secondary text otherwise. */
    RoleText runtimeText (const RfRow& row);

    /** MUTE, then RFI, then "--" without a transmitter, else the antenna. */
    RoleText antennaText (const RfRow& row);

    /** The prep badge's text and colour; empty text for no prep. */
    RoleText prepBadge (int prep);

    /** Palette role of the row's status dot. */
    int severityRole (int severity) noexcept;

    /** The battery icon's colour: by bars, red whenever the runtime is 0-20
        minutes, a faded grey when the bars are unknown. */
    juce::Colour batteryColour (const ThemePalette& palette, const RfRow& row);

    /** The row's tint, or transparent for a row that is fine. Critical rows
        pulse in Show Mode while `blinkOn`. */
    juce::Colour rowTint (const ThemePalette& palette, int severity, bool showMode, bool blinkOn);

    /** The blink phase at a millisecond counter: 350 ms bright, 350 ms normal. */
    bool blinkOn (juce::int64 counterMs) noexcept;

    /** The row height: 28 in the window; in Show Mode the rows share the
        height, each 34 to 64 px. */
    float rowHeight (bool showMode, float availableHeight, size_t numRows) noexcept;
}

} // namespace Norvane
