/*
 * Tests the engine's input metering from end to end. Test blocks go through the audio callback,
 * and each channel's meter shows peak, RMS and hold levels, clip and signal flags, and clip and
 * crackle counters. Parameterised suites cover levels across channel counts and non-finite
 * samples, peak-hold ageing including counter wrap, and crackle detection at each sensitivity
 * through both the single-channel and four-channel scans. A last test runs both MeterScan paths
 * side by side and demands bit-identical levels and detector state.
 */
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "audio/MeterScan.h"
#include "support/AudioTestBlock.h"
#include "support/TestSupport.h"

#include <limits>
#include <random>

namespace Norvane
{
namespace
{
using Testing::AudioTestBlock;

// The nonFiniteCountAsZero case expects NaN and both infinities to be metered as 0.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// One level case: every delivered channel gets the same signal, and each must read these levels
// and flags.
struct LevelCase
{
    const char* name;
    int numInputs;
    int numSamples;
    std::function<float (int)> signal;   // for every delivered channel
    float expectedPeakDb;
    float expectedRmsDb;
    bool clipping;
    bool signalFlag;
};

class MeteringThroughCallback : public ::testing::TestWithParam<LevelCase>
{
protected:
    // The clock is declared before the engine, so it is built first and destroyed last.
    Testing::ManualClock clock;
    AudioEngine engine;
};

TEST_P (MeteringThroughCallback, MetersEveryDeliveredChannelAndSilencesTheRest)
{
    const auto& c = GetParam();

    // Channels past the device's first carry a signal, so a silenced channel is seen.
    AudioTestBlock warmUp (64, 256);
    // The warm-up at 0.25 (-12.04 dB) on all 64 channels leaves a hold at that level on every
    // channel.
    warmUp.fillAll (0.25f);
    warmUp.runThrough (engine);
    engine.audioDeviceAboutToStart (nullptr);   // forget the warm-up's peak memory

    // The block may carry fewer or more than 64 channels; only the first 64 have meters.
    AudioTestBlock block (c.numInputs, c.numSamples);

    for (int ch = 0; ch < c.numInputs; ++ch)
        block.generate (ch, c.signal);

    block.runThrough (engine);

    for (int ch = 0; ch < 64; ++ch)
    {
        SCOPED_TRACE (ch);
        const auto& m = engine.meters[(size_t) ch];

        if (ch < c.numInputs)
        {
            EXPECT_NEAR (m.peakDb, c.expectedPeakDb, 0.01f);
            EXPECT_NEAR (m.rmsDb, c.expectedRmsDb, 0.01f);
            EXPECT_EQ (m.clipping, c.clipping);
            EXPECT_EQ (m.signal, c.signalFlag);
        }
        else
        {
            // Channels the device no longer delivers read the -120 dB floor with no flags, but
            // keep the warm-up hold.
            EXPECT_EQ (m.peakDb, -120.0f);
            EXPECT_EQ (m.rmsDb, -120.0f);
            EXPECT_FALSE (m.clipping);
            EXPECT_FALSE (m.signal);
            EXPECT_NEAR (m.holdDb, -12.04f, 0.01f) << "a channel the device stops delivering keeps its hold";
        }
    }
}

// halfScale reads 20 log10 0.5 = -6.0206 dB for both peak and RMS. overFullScale reads +6.02 dB
// and clips, and moreThan64Inputs ignores the extra channels. In nonFiniteCountAsZero, three of
// four samples count as 0 and one is 0.5, so RMS is sqrt(0.25 / 4) = 0.25, or -12.04 dB. In
// oddBlockLength a single 1.0 among 37 samples gives a clipping 0 dB peak and an RMS of sqrt(1 /
// 37), or -15.68 dB.
INSTANTIATE_TEST_SUITE_P (Levels, MeteringThroughCallback, ::testing::Values (
    LevelCase { "silence", 64, 256, [] (int) { return 0.0f; }, -120.0f, -120.0f, false, false },
    LevelCase { "halfScale", 64, 256, [] (int) { return 0.5f; }, -6.0206f, -6.0206f, false, true },
    LevelCase { "overFullScale", 64, 256, [] (int) { return 2.0f; }, 6.0206f, 6.0206f, true, true },
    LevelCase { "negativeHalf", 64, 256, [] (int) { return -0.5f; }, -6.0206f, -6.0206f, false, true },
    LevelCase { "fortyInputs", 40, 256, [] (int) { return 0.5f; }, -6.0206f, -6.0206f, false, true },
    LevelCase { "threeInputs", 3, 256, [] (int) { return 0.5f; }, -6.0206f, -6.0206f, false, true },
    LevelCase { "moreThan64Inputs", 70, 256, [] (int) { return 0.5f; }, -6.0206f, -6.0206f, false, true },
    LevelCase { "nonFiniteCountAsZero", 64, 4, [] (int i) { return i == 0 ? nan : i == 1 ? inf : i == 2 ? -inf : 0.5f; },
                -6.0206f, -12.0412f, false, true },
    LevelCase { "oddBlockLength", 64, 37, [] (int i) { return i == 36 ? 1.0f : 0.0f; }, 0.0f, -15.682f, true, true }),
    Testing::AudioCaseName());

TEST (Metering, ZeroSampleBlockReadsSilentRmsAndDecaysThePeakOneStep)
{
    Testing::ManualClock clock;
    AudioEngine engine;

    AudioTestBlock block (64, 256);
    block.fillAll (0.5f);
    block.runThrough (engine);
    // A zero-sample block after a 0.5 block: RMS reads the -120 floor and the peak decays one
    // 0.999 step, to 20 log10(0.4995).
    block.runThrough (engine, 0);

    EXPECT_EQ (engine.meters[0].rmsDb, -120.0f);
    EXPECT_NEAR (engine.meters[0].peakDb, 20.0f * std::log10 (0.5f * 0.999f), 1.0e-4f);
}

TEST (Metering, NullChannelKeepsItsRecordAndLosesItsPeakMemory)
{
    Testing::ManualClock clock;
    AudioEngine engine;

    AudioTestBlock loud (64, 256);
    loud.fillAll (0.5f);
    loud.runThrough (engine);

    AudioTestBlock withHole (64, 256);
    // Channel 7 gets a null pointer for this block.
    withHole.setNull (7);
    withHole.runThrough (engine);

    EXPECT_NEAR (engine.meters[7].peakDb, -6.02f, 0.01f) << "the record keeps its last values";
    // Channel 8 decays one step, to 0.5 x 0.999, through the same conversion the meters use.
    EXPECT_EQ (engine.meters[8].peakDb.load(), MeterScan::toMeterDb (0.5f * 0.999f));

    AudioTestBlock silent (64, 256);
    silent.runThrough (engine);

    // The silent block after the hole: channel 7 drops straight to -120 because its peak memory
    // was cleared, while channel 8 still decays from about -6 dB.
    EXPECT_EQ (engine.meters[7].peakDb, -120.0f) << "no decaying peak carried over the hole";
    EXPECT_GT (engine.meters[8].peakDb, -6.1f);
}

TEST (Metering, OutputsAreZeroedWhenNobodyListens)
{
    AudioEngine engine;
    // Four output channels. With no listen or phone channel set, every output sample must be zero.
    AudioTestBlock block (64, 256, 4);
    block.fillAll (0.5f);
    block.runThrough (engine);

    for (int ch = 0; ch < 4; ++ch)
        for (float s : block.output (ch))
            ASSERT_EQ (s, 0.0f);
}

TEST (Metering, ABurstCountsOneClipAndClipClearsOnceThePeakHasDecayed)
{
    Testing::ManualClock clock;
    AudioEngine engine;

    AudioTestBlock burst (1, 256);
    burst.fill (0, 1.0f);
    AudioTestBlock silent (1, 256);

    // Twenty full-scale blocks in a row are one burst and count one clip.
    for (int i = 0; i < 20; ++i)
        burst.runThrough (engine);

    EXPECT_TRUE (engine.meters[0].clipping);
    EXPECT_EQ (engine.meters[0].clipCount, 1u);

    // 0.999 per block from full scale crosses -1 dBFS after about 115 blocks.
    for (int i = 0; i < 100; ++i)
        silent.runThrough (engine);

    // After 100 silent blocks the peak is 0.999^100 ≈ 0.905, about -0.87 dB, still above -1 dB, so
    // clipping stays set.
    EXPECT_TRUE (engine.meters[0].clipping);

    for (int i = 0; i < 20; ++i)
        silent.runThrough (engine);

    // After 120 blocks, 0.999^120 ≈ 0.887 is about -1.04 dB, so clipping clears while signal stays
    // set.
    EXPECT_FALSE (engine.meters[0].clipping);
    EXPECT_TRUE (engine.meters[0].signal);
    EXPECT_EQ (engine.meters[0].clipCount, 1u);

    // A new burst after clipping has cleared counts a second clip.
    burst.runThrough (engine);
    EXPECT_EQ (engine.meters[0].clipCount, 2u);
}

//==============================================================================
struct HoldCase
{
    const char* name;
    bool permanent;
    juce::int64 startCounter;   // hold counter at the loud block
    juce::int64 laterMs;        // when the quiet block arrives
    float expectedHoldDb;
};

class PeakHold : public ::testing::TestWithParam<HoldCase> {};

// A loud block sets a 0 dB hold at startCounter, and a null block clears the peak memory. Then a
// 0.1 block (-20 dB) arrives laterMs later. The hold survives at exactly 1500 ms and expires at
// 1501 ms, unless holds are permanent.
TEST_P (PeakHold, AgesOutAfter1500MsUnlessPermanent)
{
    const auto& c = GetParam();
    Testing::ManualClock clock;
    clock.monotonic = c.startCounter;
    AudioEngine engine;
    engine.peakHoldPermanent = c.permanent;

    AudioTestBlock loud (1, 256);
    loud.fill (0, 1.0f);
    loud.runThrough (engine);
    ASSERT_EQ (engine.meters[0].holdDb, 0.0f);

    // A hole drops the peak memory, so the next block reads its own level.
    AudioTestBlock hole (1, 256);
    hole.setNull (0);
    hole.runThrough (engine);

    clock.advance (c.laterMs);
    AudioTestBlock quiet (1, 256);
    quiet.fill (0, 0.1f);
    quiet.runThrough (engine);

    EXPECT_NEAR (engine.meters[0].peakDb, -20.0f, 0.01f);
    EXPECT_NEAR (engine.meters[0].holdDb, c.expectedHoldDb, 0.01f);
}

// One past the largest 32-bit count. Starting 700 ms below it puts the quiet block past the wrap
// in both wrap cases, where ageing must still measure 1000 and 2000 ms.
constexpr juce::int64 counterWrap = juce::int64 (1) << 32;

INSTANTIATE_TEST_SUITE_P (Ages, PeakHold, ::testing::Values (
    HoldCase { "young", false, 5'000'000, 1500, 0.0f },
    HoldCase { "expired", false, 5'000'000, 1501, -20.0f },
    HoldCase { "permanentNeverExpires", true, 5'000'000, 600'000, 0.0f },
    HoldCase { "expiresAcrossCounterWrap", false, counterWrap - 700, 2000, -20.0f },
    HoldCase { "youngAcrossCounterWrap", false, counterWrap - 700, 1000, 0.0f }),
    Testing::AudioCaseName());

TEST (PeakHoldReset, ResetAllHoldsClearsPermanentHolds)
{
    Testing::ManualClock clock;
    AudioEngine engine;
    engine.peakHoldPermanent = true;

    AudioTestBlock loud (2, 256);
    loud.fillAll (1.0f);
    loud.runThrough (engine);

    engine.resetAllHolds();

    for (int ch = 0; ch < 2; ++ch)
    {
        // Reset clears each hold to -120 dB and its stamp to 0, even when holds are permanent.
        EXPECT_EQ (engine.meters[(size_t) ch].holdDb, -120.0f);
        EXPECT_EQ (engine.meters[(size_t) ch].holdTimeMs, 0);
    }

    loud.runThrough (engine);
    EXPECT_EQ (engine.meters[0].holdDb, 0.0f) << "holds start again from the next block";
}

//==============================================================================
struct CrackleCase
{
    const char* name;
    int sensitivity;
    float clickHeight;
    std::vector<int> clickPositions;
    juce::uint32 expectedCrackles;
};

/** Runs a click track through the engine, 256 samples a block; lanes = how
    many channels carry it (1 goes through the single-channel scan, 4 and 6
    through the four-at-once scan, 6 through both). */
class CrackleDetection : public ::testing::TestWithParam<std::tuple<CrackleCase, int>> {};

TEST_P (CrackleDetection, CountsASecondClickWithinTheWindow)
{
    const auto& [c, lanes] = GetParam();
    AudioEngine engine;
    engine.crackleSensitivity = c.sensitivity;

    // The track runs 1000 quiet samples past the last click.
    const int total = c.clickPositions.back() + 1000;
    std::vector<float> track ((size_t) total, 0.0f);

    for (int position : c.clickPositions)
        track[(size_t) position] = c.clickHeight;

    for (int start = 0; start < total; start += 256)
    {
        // The last block is shorter when the track length is not a multiple of 256.
        AudioTestBlock block (lanes, juce::jmin (256, total - start));

        for (int ch = 0; ch < lanes; ++ch)
            block.generate (ch, [&] (int i) { return track[(size_t) (start + i)]; });

        block.runThrough (engine);
    }

    for (int ch = 0; ch < lanes; ++ch)
        EXPECT_EQ (engine.meters[(size_t) ch].crackleCount, c.expectedCrackles) << "channel " << ch;
}

// A crackle needs a second click within a window. Clicks 1000 apart count one, and clicks 100
// apart or exactly 48000 apart count none. A third click in the same window adds nothing, and a
// fresh pair after the window counts again. A 0.009 click counts only at high sensitivity, and the
// unknown value 7 acts as low.
INSTANTIATE_TEST_SUITE_P (Clicks, CrackleDetection, ::testing::Combine (::testing::Values (
    CrackleCase { "lowTwoClicks1000Apart", CrackleSensitivity::low, 0.5f, { 3000, 4000 }, 1 },
    CrackleCase { "lowTwoClicks100Apart", CrackleSensitivity::low, 0.5f, { 3000, 3100 }, 0 },
    CrackleCase { "lowSingleClick", CrackleSensitivity::low, 0.5f, { 3000 }, 0 },
    CrackleCase { "lowThirdClickInWindowAddsNothing", CrackleSensitivity::low, 0.5f, { 3000, 4000, 5000 }, 1 },
    CrackleCase { "lowClicksAWindowApart", CrackleSensitivity::low, 0.5f, { 3000, 3000 + 48000 }, 0 },
    CrackleCase { "lowNewWindowAfterTheFirst", CrackleSensitivity::low, 0.5f, { 3000, 4000, 60000, 61000 }, 2 },
    CrackleCase { "lowIgnoresSmallClicks", CrackleSensitivity::low, 0.009f, { 3000, 4000 }, 0 },
    CrackleCase { "highHearsSmallClicks", CrackleSensitivity::high, 0.009f, { 3000, 4000 }, 1 },
    CrackleCase { "unknownValueActsLow", 7, 0.009f, { 3000, 4000 }, 0 },
    CrackleCase { "off", CrackleSensitivity::off, 0.5f, { 3000, 4000 }, 0 }),
    ::testing::Values (1, 4, 6)),
    [] (const auto& testInfo) { return std::string (std::get<0> (testInfo.param).name) + "_" + std::to_string (std::get<1> (testInfo.param)); });

TEST (CrackleDetectionOff, KeepsTheDetectorStateUntouchedAndResumesFromIt)
{
    AudioEngine engine;
    // Each block is silent except for one 0.5 click at clickAt.
    const auto runClickBlock = [&] (int samples, int clickAt)
    {
        AudioTestBlock block (1, samples);
        block.input (0)[(size_t) clickAt] = 0.5f;
        block.runThrough (engine);
    };

    engine.crackleSensitivity = CrackleSensitivity::low;
    runClickBlock (2000, 100);   // first click: 1900 samples of its window gone

    // While off, 100000 samples pass and would close any window.
    engine.crackleSensitivity = CrackleSensitivity::off;

    for (int i = 0; i < 10; ++i)
        runClickBlock (10000, 5000);

    engine.crackleSensitivity = CrackleSensitivity::low;
    runClickBlock (2000, 500);

    // The last click comes 2400 samples after the first (1900 + 500), because the window did not
    // advance while detection was off, so it counts as the second click.
    EXPECT_EQ (engine.meters[0].crackleCount, 1u);
}

//==============================================================================
// The four-channel scan must be the single-channel scan, lane by lane, to the bit.
TEST (MeterScanLanes, FourAtOnceMatchesOneAtATimeExactly)
{
    std::mt19937 random (1234);
    std::normal_distribution<float> noise (0.0f, 0.01f);

    for (const int sensitivity : { CrackleSensitivity::off, CrackleSensitivity::low, CrackleSensitivity::high })
    {
        SCOPED_TRACE (sensitivity);
        // An empty settings result is passed to both scans as a null pointer.
        const auto settings = CrackleSettings::forSensitivity (sensitivity);
        const auto* settingsOrNull = settings ? &*settings : nullptr;

        // Separate state per lane for the single-channel path and the four-lane path. Both start
        // default-constructed and must stay equal after every block.
        CrackleDetectorState single[4], lanes[4];

        for (int block = 0; block < 400; ++block)
        {
            std::vector<float> data[4];

            for (int lane = 0; lane < 4; ++lane)
            {
                data[lane].resize (256);

                for (auto& s : data[lane])
                    s = noise (random);

                // Clicks at lane-specific places, some non-finite samples.
                if ((block + lane) % 3 == 0)
                    data[lane][(size_t) ((block * 37 + lane * 50) % 256)] = 0.6f * (lane % 2 == 0 ? 1.0f : -1.0f);

                // Each lane gets a NaN at sample 17 once every 50 blocks, in the block whose
                // number modulo 50 equals the lane.
                if (block % 50 == lane)
                    data[lane][17] = nan;
            }

            const float* pointers[4] = { data[0].data(), data[1].data(), data[2].data(), data[3].data() };
            CrackleDetectorState* laneStates[4] = { &lanes[0], &lanes[1], &lanes[2], &lanes[3] };
            BlockLevels together[4];
            MeterScan::scanFourChannels (pointers, 256, laneStates, settingsOrNull, together);

            for (int lane = 0; lane < 4; ++lane)
            {
                const auto alone = MeterScan::scanChannel (pointers[lane], 256, single[lane], settingsOrNull);
                // Exact float equality, so any rounding difference between the two paths fails.
                ASSERT_EQ (alone.peak, together[lane].peak);
                ASSERT_EQ (alone.sumSquares, together[lane].sumSquares);
                ASSERT_EQ (alone.crackles, together[lane].crackles);
                ASSERT_EQ (single[lane].prev1, lanes[lane].prev1);
                ASSERT_EQ (single[lane].prev2, lanes[lane].prev2);
                ASSERT_EQ (single[lane].meanAbsD2, lanes[lane].meanAbsD2);
                ASSERT_EQ (single[lane].holdoff, lanes[lane].holdoff);
                ASSERT_EQ (single[lane].clicksInWindow, lanes[lane].clicksInWindow);
                ASSERT_EQ (single[lane].windowRemaining, lanes[lane].windowRemaining);
            }
        }

        if (settings)
        {
            // Lanes 0 and 1 must hold clicks in their windows at the end; otherwise the comparison
            // would never have exercised the detector.
            EXPECT_GT (single[0].clicksInWindow + single[1].clicksInWindow, 0) << "the track must exercise clicks";
        }
    }
}

} // namespace
} // namespace Norvane
