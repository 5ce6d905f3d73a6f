/*
 * Times AudioEngine's input callback on 64 channels of seeded noise and compares it with a bare
 * SSE2 (or scalar) peak and sum-of-squares pass over the same buffers. InputBlock owns the input
 * and output buffers and the pointer arrays that both passes read. prepareEngine sets the sample
 * rate, crackle sensitivity, listen and phone channels and eight replays before any timing. Each
 * iteration hands only the engine callback's duration to the manual timer. The bare pass and the
 * draining of the listen and phone outputs happen outside that span.
 */
#include <benchmark/benchmark.h>

#include "audio/AudioEngine.h"

#include <chrono>
#include <random>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
using namespace Norvane;

/** 64 channels of quiet noise with the odd click, as the desk sees them. */
struct InputBlock
{
    // Fills all 64 buffers once; the outer vector never grows afterwards, so the raw pointers
    // taken below stay valid for the block's lifetime.
    explicit InputBlock (int numSamples)
        : data (64, std::vector<float> ((size_t) numSamples))
    {
        // The fixed seed gives every run and both benchmarks identical noise.
        std::mt19937 random (7);
        std::normal_distribution<float> noise (0.0f, 0.05f);

        for (size_t ch = 0; ch < data.size(); ++ch)
        {
            for (auto& s : data[ch])
                s = noise (random);

            // One 0.9 click per channel at index (ch * 13) mod numSamples. With 256 samples,
            // channel 3 lands at 39 and channel 20 at 260 mod 256 = 4.
            data[ch][(ch * 13) % (size_t) numSamples] = 0.9f;
            pointers.push_back (data[ch].data());
        }

        for (auto& out : outputs)
            out.resize ((size_t) numSamples);

        // Both callbacks write their two output channels through these pointers.
        outputPointers[0] = outputs[0].data();
        outputPointers[1] = outputs[1].data();
    }

    std::vector<std::vector<float>> data;
    std::vector<const float*> pointers;
    std::vector<float> outputs[2];
    float* outputPointers[2] {};
};

/** The floor: each channel's peak and sum of squares, as fast as this machine
    computes them (four partial sums per lane, so no serial chain at all). */
float barePeakAndSumSquares (const InputBlock& block, int numSamples)
{
    // The summed result is passed to DoNotOptimize, so the loops cannot be dropped as dead code.
    float checksum = 0.0f;

    for (const float* x : block.pointers)
    {
#if defined (__SSE2__)
        // ANDing with this mask clears the sign bit, which turns each lane into its absolute
        // value.
        const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        __m128 peak[2] = { _mm_setzero_ps(), _mm_setzero_ps() };
        __m128 sum[2] = { _mm_setzero_ps(), _mm_setzero_ps() };

        // Only whole groups of 8 samples are read; 256 and 512 are multiples of 8, so the
        // registered sizes read every sample.
        for (int i = 0; i + 8 <= numSamples; i += 8)
        {
            for (int k = 0; k < 2; ++k)
            {
                const auto s = _mm_loadu_ps (x + i + 4 * k);
                peak[k] = _mm_max_ps (peak[k], _mm_and_ps (s, absMask));
                sum[k] = _mm_add_ps (sum[k], _mm_mul_ps (s, s));
            }
        }

        // _mm_store_ps needs 16-byte-aligned targets, hence alignas.
        alignas (16) float p[4], q[4];
        _mm_store_ps (p, _mm_max_ps (peak[0], peak[1]));
        _mm_store_ps (q, _mm_add_ps (sum[0], sum[1]));
        // Reduces the four lanes: the peak is the max over lanes, the energy is their sum.
        checksum += std::max (std::max (p[0], p[1]), std::max (p[2], p[3])) + q[0] + q[1] + q[2] + q[3];
#else
        float peak = 0.0f, sum = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            peak = std::max (peak, std::abs (x[i]));
            sum += x[i] * x[i];
        }

        checksum += peak + sum;
#endif
    }

    return checksum;
}

// Must run before the first callback; the replays are started with arguments 0, 8, …, 56.
void prepareEngine (AudioEngine& engine, double rate)
{
    engine.sampleRate = rate;
    engine.crackleSensitivity = CrackleSensitivity::high;
    engine.setListenChannel (3);
    engine.setPhoneChannel (5);

    for (int slot = 0; slot < 8; ++slot)
        engine.startReplay (slot * 8);
}

double elapsedSeconds (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** One input block with crackle High, eight recorders, listen and phone feeds
    on. Only the input callback is timed; after it the two rings are emptied
    as their consumers would, so every block does its full work. */
void inputBlock (benchmark::State& state)
{
    // Argument 0 is the sample rate, argument 1 is the block length.
    const double rate = (double) state.range (0);
    const int numSamples = (int) state.range (1);

    AudioEngine engine;
    prepareEngine (engine, rate);
    InputBlock block (numSamples);
    std::vector<float> phone ((size_t) numSamples);
    double engineSeconds = 0.0, bareSeconds = 0.0;

    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        engine.audioDeviceIOCallbackWithContext (block.pointers.data(), 64, block.outputPointers, 2, numSamples, {});
        const double seconds = elapsedSeconds (start);
        // Only the engine callback reaches the reported time.
        state.SetIterationTime (seconds);
        engineSeconds += seconds;

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (barePeakAndSumSquares (block, numSamples));
        bareSeconds += elapsedSeconds (start);

        // Runs after both timed spans, with no input (nullptr, 0 channels).
        engine.getListenCallback().audioDeviceIOCallbackWithContext (nullptr, 0, block.outputPointers, 2, numSamples, {});
        engine.readPhoneAudio (phone.data(), numSamples);
    }

    const double iterations = (double) state.iterations();
    const double blockPeriod = numSamples / rate;
    // Example: 48000 Hz and 256 samples give a 5.33 ms period, so a mean callback of 0.5 ms
    // reports about 9.4 %.
    state.counters["period_%"] = 100.0 * engineSeconds / iterations / blockPeriod;
    state.counters["bare_ns"] = 1.0e9 * bareSeconds / iterations;
    // How many times slower the engine callback is than the bare floor pass over the same data.
    state.counters["x_bare"] = engineSeconds / bareSeconds;
}

BENCHMARK (inputBlock)->Name ("AudioEngine/inputBlock")->ArgNames ({ "rate", "samples" })
    ->Args ({ 48000, 256 })->Args ({ 96000, 512 })->UseManualTime()->Unit (benchmark::kMicrosecond);

void barePass (benchmark::State& state)
{
    // Argument 0 (rate) is unused here; only the block length shapes the work.
    const int numSamples = (int) state.range (1);
    InputBlock block (numSamples);

    for (auto _ : state)
        benchmark::DoNotOptimize (barePeakAndSumSquares (block, numSamples));
}

BENCHMARK (barePass)->Name ("AudioEngine/barePeakAndSumSquares")->ArgNames ({ "rate", "samples" })
    ->Args ({ 48000, 256 })->Args ({ 96000, 512 })->Unit (benchmark::kMicrosecond);

} // namespace
