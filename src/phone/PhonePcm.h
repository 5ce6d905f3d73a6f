#pragma once

#include <cstddef>
#include <cstdint>

namespace Norvane
{

/** The audio payload of the phone stream: 16-bit signed little-endian mono. */
namespace PhonePcm
{
    /** One sample: clamped to -1..1, scaled by 32767 in single precision and
        rounded half to even, so the range is symmetric (-32768 never occurs).
        Samples that are not finite become 0 instead of undefined values. */
    std::int16_t toInt16 (float sample) noexcept;

    /** numSamples samples into 2 * numSamples bytes, low byte first. No
        allocation; any thread. */
    void convert (const float* source, int numSamples, std::uint8_t* dest) noexcept;
}

} // namespace Norvane
