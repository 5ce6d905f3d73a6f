#include "audio/MeterScan.h"

#include "audio/ChannelMeterState.h"

#include <algorithm>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace Norvane::MeterScan
{

float toMeterDb (float linear) noexcept
{
    if (! (linear > 1.0e-6f))
        return ChannelMeterState::floorDb;

    return std::max (20.0f * std::log10 (linear), ChannelMeterState::floorDb);
}

template <bool withCrackle>
static BlockLevels scanOne (const float* samples, int numSamples, CrackleDetectorState& crackle,
                            const CrackleSettings& settings) noexcept
{
    BlockLevels levels;

    for (int i = 0; i < numSamples; ++i)
    {
        const float s = finiteOrZero (samples[i]);
        levels.peak = std::max (levels.peak, std::abs (s));
        levels.sumSquares += s * s;

        if constexpr (withCrackle)
            if (crackle.step (s, settings))
                ++levels.crackles;
    }

    return levels;
}

BlockLevels scanChannel (const float* samples, int numSamples, CrackleDetectorState& crackle,
                         const CrackleSettings* settings) noexcept
{
    if (settings != nullptr)
        return scanOne<true> (samples, numSamples, crackle, *settings);

    return scanOne<false> (samples, numSamples, crackle, {});
}

#if defined (__SSE2__)

template <bool withCrackle>
static void scanFour (const float* const* x, int numSamples, CrackleDetectorState* const* state,
                      const CrackleSettings& settings, BlockLevels* results) noexcept
{
    const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto exponentMask = _mm_set1_epi32 (0x7f800000);
    const auto zeroInt = _mm_setzero_si128();
    const auto weight = _mm_set1_ps (CrackleDetectorState::meanWeight);
    const auto bias = _mm_set1_ps (CrackleDetectorState::meanBias);
    const auto floor = _mm_set1_ps (settings.floor);
    const auto ratio = _mm_set1_ps (settings.ratio);

    auto peak = _mm_setzero_ps();
    auto sum = _mm_setzero_ps();
    auto prev1 = _mm_setr_ps (state[0]->prev1, state[1]->prev1, state[2]->prev1, state[3]->prev1);
    auto prev2 = _mm_setr_ps (state[0]->prev2, state[1]->prev2, state[2]->prev2, state[3]->prev2);
    auto mean = _mm_setr_ps (state[0]->meanAbsD2, state[1]->meanAbsD2, state[2]->meanAbsD2, state[3]->meanAbsD2);
    auto holdoff = _mm_setr_epi32 (state[0]->holdoff, state[1]->holdoff, state[2]->holdoff, state[3]->holdoff);
    auto window = _mm_setr_epi32 (state[0]->windowRemaining, state[1]->windowRemaining,
                                  state[2]->windowRemaining, state[3]->windowRemaining);
    int crackles[4] = {};

    for (int i = 0; i < numSamples; ++i)
    {
        const auto raw = _mm_setr_ps (x[0][i], x[1][i], x[2][i], x[3][i]);
        const auto nonFinite = _mm_cmpeq_epi32 (_mm_and_si128 (_mm_castps_si128 (raw), exponentMask), exponentMask);
        const auto s = _mm_andnot_ps (_mm_castsi128_ps (nonFinite), raw);

        peak = _mm_max_ps (peak, _mm_and_ps (s, absMask));
        sum = _mm_add_ps (sum, _mm_mul_ps (s, s));

        if constexpr (withCrackle)
        {
            const auto d = _mm_add_ps (_mm_sub_ps (s, _mm_add_ps (prev1, prev1)), prev2);
            prev2 = prev1;
            prev1 = s;
            const auto a = _mm_and_ps (d, absMask);
            mean = _mm_add_ps (mean, _mm_mul_ps (_mm_sub_ps (a, mean), weight));

            const auto holding = _mm_cmpgt_epi32 (holdoff, zeroInt);
            holdoff = _mm_add_epi32 (holdoff, holding);

            const auto clicks = _mm_andnot_ps (_mm_castsi128_ps (holding),
                                               _mm_and_ps (_mm_cmpgt_ps (a, floor),
                                                           _mm_cmpgt_ps (a, _mm_mul_ps (_mm_add_ps (mean, bias), ratio))));

            if (const int lanes = _mm_movemask_ps (clicks); lanes != 0)
            {
                alignas (16) int hold[4], win[4];
                _mm_store_si128 (reinterpret_cast<__m128i*> (hold), holdoff);
                _mm_store_si128 (reinterpret_cast<__m128i*> (win), window);

                for (int lane = 0; lane < 4; ++lane)
                {
                    if ((lanes & (1 << lane)) == 0)
                        continue;

                    auto& detector = *state[lane];
                    detector.holdoff = hold[lane];
                    detector.windowRemaining = win[lane];

                    if (detector.registerClick())
                        ++crackles[lane];

                    hold[lane] = detector.holdoff;
                    win[lane] = detector.windowRemaining;
                }

                holdoff = _mm_load_si128 (reinterpret_cast<const __m128i*> (hold));
                window = _mm_load_si128 (reinterpret_cast<const __m128i*> (win));
            }

            window = _mm_add_epi32 (window, _mm_cmpgt_epi32 (window, zeroInt));
        }
    }

    alignas (16) float peaks[4], sums[4], p1[4], p2[4], means[4];
    alignas (16) int hold[4], win[4];
    _mm_store_ps (peaks, peak);
    _mm_store_ps (sums, sum);
    _mm_store_ps (p1, prev1);
    _mm_store_ps (p2, prev2);
    _mm_store_ps (means, mean);
    _mm_store_si128 (reinterpret_cast<__m128i*> (hold), holdoff);
    _mm_store_si128 (reinterpret_cast<__m128i*> (win), window);

    for (int lane = 0; lane < 4; ++lane)
    {
        results[lane] = { peaks[lane], sums[lane], crackles[lane] };

        if constexpr (withCrackle)
        {
            auto& detector = *state[lane];
            detector.prev1 = p1[lane];
            detector.prev2 = p2[lane];
            detector.meanAbsD2 = means[lane];
            detector.holdoff = hold[lane];
            detector.windowRemaining = win[lane];
        }
    }
}

void scanFourChannels (const float* const* samples, int numSamples, CrackleDetectorState* const* crackle,
                       const CrackleSettings* settings, BlockLevels* results) noexcept
{
    if (settings != nullptr)
        scanFour<true> (samples, numSamples, crackle, *settings, results);
    else
        scanFour<false> (samples, numSamples, crackle, {}, results);
}

#else

void scanFourChannels (const float* const* samples, int numSamples, CrackleDetectorState* const* crackle,
                       const CrackleSettings* settings, BlockLevels* results) noexcept
{
    for (int lane = 0; lane < 4; ++lane)
        results[lane] = scanChannel (samples[lane], numSamples, *crackle[lane], settings);
}

#endif

} // namespace Norvane::MeterScan
