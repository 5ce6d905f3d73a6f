/*
 * Turns raw meter inputs into MeterLevels: rms and peak clamped to 0..1, hold only made finite.
 */
#include "grid/MeterLevels.h"

#include "grid/MeterGeometry.h"

namespace Norvane
{

MeterLevels MeterLevels::fromInputs (float rms, float peak, float hold, bool clip) noexcept
{
    return { MeterGeometry::unitLevel (rms), MeterGeometry::unitLevel (peak),
             MeterGeometry::finiteOr0 (hold), clip };
}

} // namespace Norvane
