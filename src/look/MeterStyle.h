#pragma once

namespace Norvane
{

/** The meter look every meter painter takes. Stored as a plain int (settings,
    presets, the theme broadcaster), so these are the int values. */
namespace MeterStyle
{
    constexpr int classic = 0;
    constexpr int modern  = 1;
    constexpr int rack    = 2;

    constexpr int clamp (int style) noexcept { return style < classic ? classic : (style > rack ? rack : style); }
}

} // namespace Norvane
