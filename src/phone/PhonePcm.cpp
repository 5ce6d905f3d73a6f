/*
 * Converts float audio to the phone stream's 16-bit little-endian samples, one sample at a time
 * through toInt16.
 */
#include "phone/PhonePcm.h"

#include <algorithm>
#include <cmath>

namespace Norvane::PhonePcm
{

std::int16_t toInt16 (float sample) noexcept
{
    if (! std::isfinite (sample))
        return 0;

    const auto scaled = std::clamp (sample, -1.0f, 1.0f) * 32767.0f;
    return (std::int16_t) std::nearbyint (scaled);
}

void convert (const float* source, int numSamples, std::uint8_t* dest) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto value = (std::uint16_t) toInt16 (source[i]);
        // Example: -1.0 gives -32767, bit pattern 0x8001, written as bytes 0x01 then 0x80.
        dest[2 * i] = (std::uint8_t) (value & 0xff);
        dest[2 * i + 1] = (std::uint8_t) (value >> 8);
    }
}

} // namespace Norvane::PhonePcm
