/*
 * Maps a crackle sensitivity to click thresholds: off or less yields none, high yields the lower
 * floor and ratio, and any other value yields the low ones.
 */
#include "audio/CrackleDetector.h"

#include "audio/AudioModes.h"

namespace Norvane
{

std::optional<CrackleSettings> CrackleSettings::forSensitivity (int sensitivity) noexcept
{
    if (sensitivity <= CrackleSensitivity::off)
        return std::nullopt;

    if (sensitivity == CrackleSensitivity::high)
        return CrackleSettings { 0.008f, 22.0f };

    return CrackleSettings { 0.02f, 40.0f };
}

} // namespace Norvane
