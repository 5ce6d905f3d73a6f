/*
 * Checks PhonePcm's conversion of float samples to 16-bit PCM. toInt16 scales by 32767, clamps to
 * ±32767, rounds ties to even and maps non-finite input to 0. convert writes each converted value
 * to the byte buffer with the low byte first.
 */
#include <gtest/gtest.h>

#include "phone/PhonePcm.h"

#include <limits>

namespace Norvane
{
namespace
{
    struct SampleCase
    {
        float sample;
        std::int16_t value;
    };

    class SampleConversion : public testing::TestWithParam<SampleCase> {};

    TEST_P (SampleConversion, ClampsScalesAndRoundsHalfToEven)
    {
        EXPECT_EQ (PhonePcm::toInt16 (GetParam().sample), GetParam().value);
    }

    INSTANTIATE_TEST_SUITE_P (Samples, SampleConversion, testing::Values (
        SampleCase { 0.0f, 0 },
        SampleCase { 1.0f, 32767 },
        SampleCase { -1.0f, -32767 },
        SampleCase { 1.5f, 32767 },
        SampleCase { -1.5f, -32767 },
        SampleCase { 0.5f, 16384 },     // 16383.5 to even
        SampleCase { -0.25f, -8192 },   // -8191.75
        SampleCase { std::numeric_limits<float>::quiet_NaN(), 0 },
        SampleCase { std::numeric_limits<float>::infinity(), 0 },
        SampleCase { -std::numeric_limits<float>::infinity(), 0 },
        SampleCase { std::numeric_limits<float>::denorm_min(), 0 }));

    TEST (SampleConversion, WritesLowByteFirst)
    {
        const float samples[] { 1.0f, -1.0f, 0.5f };
        std::uint8_t bytes[6] {};
        PhonePcm::convert (samples, 3, bytes);

        // In two's complement, 32767 is ff 7f, -32767 is 01 80 and 16384 is 00 40, each pair with
        // the low byte first.
        const std::uint8_t expected[] { 0xff, 0x7f, 0x01, 0x80, 0x00, 0x40 };
        EXPECT_TRUE (std::equal (std::begin (bytes), std::end (bytes), std::begin (expected)));
    }
}
} // namespace Norvane
