/*
 * Measures a block of float samples per channel: peak magnitude, sum of squares and, optionally,
 * crackle events, with non-finite samples counted as zero. The scalar path calls the detector's
 * own step for every sample. With SSE2, four channels share vector registers: the second
 * difference and the running mean are computed lane-wise, while clicks are booked through the
 * detector's scalar registerClick. Without SSE2, the four-channel entry runs the scalar path four
 * times. toMeterDb converts linear levels to decibels for the meters.
 */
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
    // The negated comparison also sends NaN to the floor, because every comparison with NaN is
    // false.
    if (! (linear > 1.0e-6f))
        return ChannelMeterState::floorDb;

    // For example, 0.5 gives about -6.02 dB; the max stops any result from falling below the
    // floor.
    return std::max (20.0f * std::log10 (linear), ChannelMeterState::floorDb);
}

// Making withCrackle a template parameter removes the detector branch from the plain loop at
// compile time.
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

    // The empty settings are never read, because the crackle branch is compiled out.
    return scanOne<false> (samples, numSamples, crackle, {});
}

#if defined (__SSE2__)

/** numVectors x 4 channels side by side: lane c of vector v is channel 4v + c.
    (One vector: a second set of chains only spills registers on SSE2.)

    The detector's two counters are kept as block sample indices instead of
    being counted down on every sample: a lane holds off while the sample index
    is below holdEnd, and its window has winEnd - index samples left. Both turn
    back into counts at the end of the block (and for the scalar click code).
    The lock-out is checked only for the rare samples that pass the threshold,
    which keeps the loop's state in registers.
*/
template <size_t numVectors, bool withCrackle>
static void scanLanes (const float* const* x, int numSamples, CrackleDetectorState* const* state,
                       const CrackleSettings& settings, BlockLevels* results) noexcept
{
    constexpr size_t numLanes = 4 * numVectors;

    // Clearing the sign bit gives |x| in each lane.
    const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto exponentMask = _mm_set1_epi32 (0x7f800000);
    const auto weight = _mm_set1_ps (CrackleDetectorState::meanWeight);
    const auto bias = _mm_set1_ps (CrackleDetectorState::meanBias);
    const auto floor = _mm_set1_ps (settings.floor);
    const auto ratio = _mm_set1_ps (settings.ratio);

    __m128 peak[numVectors], sum[numVectors], prev1[numVectors], prev2[numVectors], mean[numVectors];
    int holdEnd[numLanes], winEnd[numLanes];
    // Zeroed because the results read these counts even when crackle detection is off.
    int crackles[numLanes] = {};

   #pragma GCC unroll 2
    for (size_t v = 0; v < numVectors; ++v)
    {
        const auto* const* st = state + 4 * v;
        peak[v] = _mm_setzero_ps();
        sum[v] = _mm_setzero_ps();

        if constexpr (withCrackle)
        {
            prev1[v] = _mm_setr_ps (st[0]->prev1, st[1]->prev1, st[2]->prev1, st[3]->prev1);
            prev2[v] = _mm_setr_ps (st[0]->prev2, st[1]->prev2, st[2]->prev2, st[3]->prev2);
            mean[v] = _mm_setr_ps (st[0]->meanAbsD2, st[1]->meanAbsD2, st[2]->meanAbsD2, st[3]->meanAbsD2);
            for (size_t lane = 0; lane < 4; ++lane)
            {
                // The block starts at index 0, so the stored counts are the end indices as they
                // stand.
                holdEnd[4 * v + lane] = st[lane]->holdoff;
                winEnd[4 * v + lane] = st[lane]->windowRemaining;
            }
        }
    }

    for (int i = 0; i < numSamples; ++i)
    {
       #pragma GCC unroll 2
        for (size_t v = 0; v < numVectors; ++v)
        {
            const auto* const* in = x + 4 * v;
            const auto raw = _mm_setr_ps (in[0][i], in[1][i], in[2][i], in[3][i]);
            // A float whose exponent bits are all ones is an infinity or a NaN; such lanes are
            // masked to +0, as finiteOrZero does.
            const auto nonFinite = _mm_cmpeq_epi32 (_mm_and_si128 (_mm_castps_si128 (raw), exponentMask), exponentMask);
            const auto s = _mm_andnot_ps (_mm_castsi128_ps (nonFinite), raw);

            peak[v] = _mm_max_ps (peak[v], _mm_and_ps (s, absMask));
            sum[v] = _mm_add_ps (sum[v], _mm_mul_ps (s, s));

            if constexpr (withCrackle)
            {
                // Second difference s - 2*prev1 + prev2 for each lane.
                const auto d = _mm_add_ps (_mm_sub_ps (s, _mm_add_ps (prev1[v], prev1[v])), prev2[v]);
                prev2[v] = prev1[v];
                prev1[v] = s;
                const auto a = _mm_and_ps (d, absMask);
                // The running mean of |d| moves toward the new value by meanWeight of the gap on
                // every sample.
                mean[v] = _mm_add_ps (mean[v], _mm_mul_ps (_mm_sub_ps (a, mean[v]), weight));

                // a > floor and a > (mean + bias) x ratio, in one comparison.
                const auto threshold = _mm_max_ps (floor, _mm_mul_ps (_mm_add_ps (mean[v], bias), ratio));

                // Clicks are rare: book them lane by lane with the scalar code.
                if (const int lanes = _mm_movemask_ps (_mm_cmpgt_ps (a, threshold)); lanes != 0)
                {
                    for (size_t lane = 0; lane < 4; ++lane)
                    {
                        const auto channel = 4 * v + lane;

                        // The check skips lanes that did not cross and lanes still in holdoff;
                        // holdEnd is an absolute sample index within this block.
                        if ((lanes & (1 << lane)) == 0 || i < holdEnd[channel])
                            continue;

                        auto& detector = *state[channel];
                        // The counters are rebuilt as counts at sample i before registerClick
                        // runs. For example, winEnd 50 at i = 20 gives windowRemaining 30.
                        detector.holdoff = 0;
                        detector.windowRemaining = std::max (0, winEnd[channel] - i);

                        if (detector.registerClick())
                            ++crackles[channel];

                        // The counts are turned back into block indices; the holdoff begins on the
                        // sample after i.
                        holdEnd[channel] = i + 1 + detector.holdoff;
                        winEnd[channel] = i + detector.windowRemaining;
                    }
                }
            }
        }
    }

   #pragma GCC unroll 2
    for (size_t v = 0; v < numVectors; ++v)
    {
        // _mm_store_ps needs 16-byte aligned destinations.
        alignas (16) float peaks[4], sums[4], p1[4], p2[4], means[4];
        _mm_store_ps (peaks, peak[v]);
        _mm_store_ps (sums, sum[v]);

        for (size_t lane = 0; lane < 4; ++lane)
        {
            const auto channel = 4 * v + lane;
            results[channel] = { peaks[lane], sums[lane], crackles[channel] };
        }

        if constexpr (withCrackle)
        {
            _mm_store_ps (p1, prev1[v]);
            _mm_store_ps (p2, prev2[v]);
            _mm_store_ps (means, mean[v]);

            for (size_t lane = 0; lane < 4; ++lane)
            {
                const auto channel = 4 * v + lane;
                auto& detector = *state[channel];
                detector.prev1 = p1[lane];
                detector.prev2 = p2[lane];
                detector.meanAbsD2 = means[lane];
                // The indices become counts again for the next block. For example, holdEnd 70 in a
                // 64-sample block leaves holdoff 6, and an end already passed clamps to 0.
                detector.holdoff = std::max (0, holdEnd[channel] - numSamples);
                detector.windowRemaining = std::max (0, winEnd[channel] - numSamples);
            }
        }
    }
}

template <size_t numVectors>
static void scanGroup (const float* const* samples, int numSamples, CrackleDetectorState* const* crackle,
                       const CrackleSettings* settings, BlockLevels* results) noexcept
{
    // Choosing the template by the null test keeps the crackle branch out of the loop when
    // detection is off.
    if (settings != nullptr)
        scanLanes<numVectors, true> (samples, numSamples, crackle, *settings, results);
    else
        scanLanes<numVectors, false> (samples, numSamples, crackle, {}, results);
}

void scanFourChannels (const float* const* samples, int numSamples, CrackleDetectorState* const* crackle,
                       const CrackleSettings* settings, BlockLevels* results) noexcept
{
    scanGroup<1> (samples, numSamples, crackle, settings, results);
}

#else

static void scanEach (int numChannels, const float* const* samples, int numSamples, CrackleDetectorState* const* crackle,
                      const CrackleSettings* settings, BlockLevels* results) noexcept
{
    for (int lane = 0; lane < numChannels; ++lane)
        results[lane] = scanChannel (samples[lane], numSamples, *crackle[lane], settings);
}

void scanFourChannels (const float* const* samples, int numSamples, CrackleDetectorState* const* crackle,
                       const CrackleSettings* settings, BlockLevels* results) noexcept
{
    // The scalar fallback gives each of the four channels its own full pass.
    scanEach (4, samples, numSamples, crackle, settings, results);
}

#endif

} // namespace Norvane::MeterScan
