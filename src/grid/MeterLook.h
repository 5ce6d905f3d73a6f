#pragma once

namespace Norvane
{

/** The three looks a meter painter can take. */
enum class MeterLook { classic, modern, rack };

/** The look of a level meter for a stored style value: Classic for 0, Modern
    for 1 and Rack for anything else. */
constexpr MeterLook levelMeterLook (int style) noexcept
{
    return style == 0 ? MeterLook::classic : (style == 1 ? MeterLook::modern : MeterLook::rack);
}

/** The look of a five-step indicator: Modern for 1, Rack for 2 and Classic for
    anything else. */
constexpr MeterLook stepIndicatorLook (int style) noexcept
{
    return style == 1 ? MeterLook::modern : (style == 2 ? MeterLook::rack : MeterLook::classic);
}

} // namespace Norvane
