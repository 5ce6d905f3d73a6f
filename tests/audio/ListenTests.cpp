/*
 * Checks the headphone listen path from both ends. On the engine side, setListenChannel picks one
 * input channel, and its samples are faded in by a per-sample gain and copied to both outputs. On
 * the output side, ListenOutputCallback plays samples queued in a SampleRing and mixes in an alert
 * beep whose remaining length sits in a shared atomic counter. The fixture wires one ring, one
 * beep counter and one sample-rate atomic into a single callback. Tests drive it by writing to the
 * ring or storing a beep length, then calling play. The channel setter is also checked for the
 * range it accepts and for how many change messages it broadcasts.
 */
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "audio/ListenOutputCallback.h"
#include "support/AudioTestBlock.h"
#include "support/TestSupport.h"

#include <limits>

namespace Norvane
{
namespace
{
using Testing::AudioTestBlock;

// Counts change broadcasts so a test can tell whether a setter posted a message; each new counter
// starts at zero.
struct ChangeCounter final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Channel 4 carries 0.5 so any leak from a neighbouring channel would change the expected values.
TEST (ListenFeed, FadesInOnTheHeardChannelAndCarriesItOnBothOutputs)
{
    AudioEngine engine;
    engine.setListenChannel (5);

    AudioTestBlock block (64, 1024);
    block.fill (5, 1.0f);
    block.fill (4, 0.5f);
    block.runThrough (engine);

    // First sample: the gain moves 0.001 of the way from 0 toward its target 1, so it is 0.001
    // times the input 1.0.
    EXPECT_FLOAT_EQ (block.output (0)[0], 0.001f);
    // After n samples the gain is 1 - 0.999^n, so sample 999 (n = 1000) is about 1 - 0.368 =
    // 0.632, which the next check bounds from below.
    EXPECT_NEAR (block.output (0)[999], 1.0f - std::pow (0.999f, 1000.0f), 1.0e-4f);
    EXPECT_GT (block.output (0)[999], 0.63f);
    EXPECT_EQ (block.output (0), block.output (1));
}

// Forty 256-sample blocks (10240 samples) bring the gain close to 1. After the switch, channel 9's
// -0.5 must appear at once with no new fade. Selecting -1 sets the target to 0, and the very next
// block must be all zeros rather than a fade-out.
TEST (ListenFeed, SwitchingChannelsKeepsTheGainAndMutingSilencesAtOnce)
{
    AudioEngine engine;
    engine.setListenChannel (5);

    AudioTestBlock block (64, 256);
    block.fill (5, 1.0f);
    block.fill (9, -0.5f);

    for (int i = 0; i < 40; ++i)
        block.runThrough (engine);

    engine.setListenChannel (9);
    block.runThrough (engine);
    EXPECT_NEAR (block.output (0)[0], -0.5f, 1.0e-3f);

    engine.setListenChannel (-1);
    block.runThrough (engine);

    for (float s : block.output (0))
        ASSERT_EQ (s, 0.0f);
}

// NaN and infinity come out as exact zeros, while the finite samples after them still pass with a
// nonzero, ramped value.
TEST (ListenFeed, NonFiniteSamplesReachTheHeadphonesAsSilence)
{
    AudioEngine engine;
    engine.setListenChannel (2);

    AudioTestBlock block (64, 4);
    block.input (2) = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0f, 1.0f };
    block.runThrough (engine);

    EXPECT_EQ (block.output (0)[0], 0.0f);
    EXPECT_EQ (block.output (0)[1], 0.0f);
    EXPECT_GT (block.output (0)[2], 0.0f);
}

// Eighty one-channel blocks feed 20480 samples with nothing reading the headphone ring. Exactly
// 16383 output samples must be nonzero, matching a 16384-slot ring that holds one less than its
// size.
TEST (ListenFeed, WithNobodyPlayingTheRingTheOutputsFallSilentAfter16383Samples)
{
    AudioEngine engine;
    engine.setListenChannel (0);

    AudioTestBlock block (1, 256);
    block.fill (0, 1.0f);
    int audible = 0;

    for (int i = 0; i < 80; ++i)
    {
        block.runThrough (engine);

        for (float s : block.output (0))
            audible += s != 0.0f ? 1 : 0;
    }

    EXPECT_EQ (audible, 16383);
}

// One row per request: the channel asked for, the channel and gain target expected afterwards, and
// how many change messages the request should broadcast.
struct ListenChannelCase
{
    int requested;
    int expectedChannel;
    float expectedTarget;
    int expectedMessages;
};

class ListenChannelRange : public ::testing::TestWithParam<ListenChannelCase> {};

TEST_P (ListenChannelRange, AcceptsMinusOneTo63AndIgnoresTheRest)
{
    const auto& c = GetParam();
    AudioEngine engine;
    engine.setListenChannel (3);
    // Flushes the message from selecting channel 3 before the counter is attached, so the counter
    // sees only the request under test.
    engine.dispatchPendingMessages();

    ChangeCounter counter;
    engine.addChangeListener (&counter);
    engine.setListenChannel (c.requested);
    engine.dispatchPendingMessages();
    engine.removeChangeListener (&counter);

    // Rejected requests leave channel 3 and its target of 1 in place.
    EXPECT_EQ (engine.listenChannel, c.expectedChannel);
    EXPECT_EQ (engine.listenGainTarget, c.expectedTarget);
    EXPECT_EQ (counter.count, c.expectedMessages);
}

// -1 means no channel and drops the target to 0; 0 and 63 are the accepted bounds; 64 and -2 fall
// outside them and post nothing.
INSTANTIATE_TEST_SUITE_P (Channels, ListenChannelRange, ::testing::Values (
    ListenChannelCase { -1, -1, 0.0f, 1 },
    ListenChannelCase { 0, 0, 1.0f, 1 },
    ListenChannelCase { 63, 63, 1.0f, 1 },
    ListenChannelCase { 64, 3, 1.0f, 0 },
    ListenChannelCase { -2, 3, 1.0f, 0 }));

//==============================================================================
/** The headphone side: a ring, a beep request and the callback that plays both. */
struct ListenOutputFixture : public ::testing::Test
{
    // Holds at most 16383 queued samples, one less than its size.
    SampleRing ring { 16384 };
    // Beep samples still to play; the callback counts it down to zero.
    std::atomic<int> beepRemaining { 0 };
    // Sample rate used to shape the tone; audioDeviceAboutToStart may replace it with the device's
    // rate.
    std::atomic<double> rate { 48000.0 };
    ListenOutputCallback callback { ring, beepRemaining, rate };

    /** Plays numSamples in blocks and returns output 0; checks output 1 matches. */
    std::vector<float> play (int numSamples, int blockSize = 512)
    {
        std::vector<float> played;

        // The last block is shortened so exactly numSamples are played; for example, 8192 in
        // blocks of 512 is 16 full blocks.
        for (int done = 0; done < numSamples; done += blockSize)
        {
            // No input channels: the callback only produces output.
            AudioTestBlock block (0, juce::jmin (blockSize, numSamples - done));
            block.runThrough (callback);
            EXPECT_EQ (block.output (0), block.output (1));
            played.insert (played.end(), block.output (0).begin(), block.output (0).end());
        }

        return played;
    }
};

// The 300 ramp values come out in order, the other 212 samples of the 512-sample block are zero,
// and the ring is left empty.
TEST_F (ListenOutputFixture, PlaysQueuedSamplesOnBothOutputsThenSilence)
{
    std::vector<float> queued (300);

    for (size_t i = 0; i < queued.size(); ++i)
        queued[i] = (float) i / 1000.0f;

    ring.write (queued.data(), (int) queued.size());
    const auto played = play (512);

    EXPECT_TRUE (std::equal (queued.begin(), queued.end(), played.begin()));
    EXPECT_TRUE (std::all_of (played.begin() + 300, played.end(), [] (float s) { return s == 0.0f; }));
    EXPECT_EQ (ring.getNumQueued(), 0);
}

// 150 ms at 48 kHz is 7200 samples. The 0.22 amplitude ramps linearly over 480 samples at each
// end. So the first 48 samples peak at no more than 0.22 * 48 / 480 = 0.022, the middle holds
// 0.22, and the last sample is at most 0.22 / 480.
TEST_F (ListenOutputFixture, BeepIs7200SamplesWithLinearFadesAt48k)
{
    // A null device must leave the rate at 48000, as the 7200 length asserted below requires.
    callback.audioDeviceAboutToStart (nullptr);
    beepRemaining = AlertBeep::lengthFor (rate);
    ASSERT_EQ (beepRemaining, 7200);

    const auto played = play (8192);

    EXPECT_EQ (played[0], 0.0f) << "the fade-in starts from nothing";
    EXPECT_EQ (beepRemaining, 0);

    const auto peakIn = [&] (int from, int to)
    {
        float peak = 0.0f;

        for (int i = from; i < to; ++i)
            peak = std::max (peak, std::abs (played[(size_t) i]));

        return peak;
    };

    EXPECT_LE (peakIn (0, 48), 0.22f * 48.0f / 480.0f + 1.0e-6f);
    EXPECT_NEAR (peakIn (480, 6720), 0.22f, 1.0e-3f);
    EXPECT_LE (peakIn (7100, 7200), 0.22f * 100.0f / 480.0f + 1.0e-6f);
    EXPECT_GT (peakIn (7100, 7200), 0.0f);
    EXPECT_LE (std::abs (played[7199]), 0.22f / 480.0f + 1.0e-7f);
    EXPECT_EQ (peakIn (7200, 8192), 0.0f);

    // 880 Hz: 132 cycles in 150 ms, two zero crossings each.
    int crossings = 0;

    for (int i = 1; i < 7200; ++i)
        crossings += (played[(size_t) i - 1] < 0.0f) != (played[(size_t) i] < 0.0f) ? 1 : 0;

    EXPECT_NEAR (crossings, 264, 2);
}

// After 2048 samples of a first tone, a new 7200 request restarts the envelope from zero. The tone
// starts at 0 again, is still fading in at sample 240 (at most half of 0.22), and ends exactly
// 7200 samples after the request.
TEST_F (ListenOutputFixture, ANewRequestDuringAToneRestartsItsEnvelope)
{
    beepRemaining = 7200;
    play (2048);

    beepRemaining = 7200;
    const auto played = play (8192);

    EXPECT_EQ (played[0], 0.0f);
    EXPECT_NEAR (std::abs (played[240]), 0.0f, 0.22f * 0.5f + 1.0e-6f);
    EXPECT_GT (std::abs (played[7199]) + std::abs (played[7150]), 0.0f);
    EXPECT_EQ (played[7200], 0.0f);
}

// The beep is zero at sample 0, so the output equals the queued 0.5. At sample 100 the fade-in
// gain is at most 101/480, so the sum lies within about 0.046 of 0.5 yet must differ from it.
TEST_F (ListenOutputFixture, TheBeepIsMixedOnTopOfTheHeardChannel)
{
    std::vector<float> queued (512, 0.5f);
    ring.write (queued.data(), 512);
    beepRemaining = 7200;

    const auto played = play (512);

    EXPECT_EQ (played[0], 0.5f);
    EXPECT_NE (played[100], 0.5f);
    EXPECT_NEAR (played[100], 0.5f, 0.22f * 101.0f / 480.0f + 1.0e-6f);
}

TEST_F (ListenOutputFixture, TheToneFollowsTheDeviceRate)
{
    // A fixed device reporting 44100 Hz; the other overrides only fill in the abstract interface
    // with constant values.
    struct RateDevice final : public juce::AudioIODevice
    {
        RateDevice() : juce::AudioIODevice ("rate", "test") {}
        juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
        juce::StringArray getInputChannelNames() override { return {}; }
        juce::Array<double> getAvailableSampleRates() override { return { 44100.0 }; }
        juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
        int getDefaultBufferSize() override { return 512; }
        juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
        void close() override {}
        bool isOpen() override { return true; }
        void start (juce::AudioIODeviceCallback*) override {}
        void stop() override {}
        bool isPlaying() override { return true; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return 512; }
        double getCurrentSampleRate() override { return 44100.0; }
        int getCurrentBitDepth() override { return 32; }
        juce::BigInteger getActiveOutputChannels() const override { return 3; }
        juce::BigInteger getActiveInputChannels() const override { return 0; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }
    } device;

    // Starting with this device must copy its 44100 Hz rate into the shared atomic.
    callback.audioDeviceAboutToStart (&device);
    EXPECT_EQ (rate, 44100.0);

    beepRemaining = AlertBeep::lengthFor (rate);
    const auto played = play (8192);

    // 44100 * 0.15 = 6615 samples, so sample 6614 is the last audible one and sample 6615 must be
    // silent.
    EXPECT_EQ (std::abs (played[6615 - 1]) > 0.0f, true);
    EXPECT_EQ (played[6615], 0.0f) << "150 ms at 44.1 kHz";
}

// triggerBeep sizes the request from listenSampleRate: 48000 * 0.15 = 7200 on a fresh engine, and
// 44100 * 0.15 = 6615 after the rate is changed.
TEST (AlertBeepRequest, TriggerStoresTheLengthAtTheHeadphoneRate)
{
    AudioEngine engine;
    engine.triggerBeep();
    EXPECT_EQ (engine.beepSamplesRemaining, 7200);

    engine.listenSampleRate = 44100.0;
    engine.triggerBeep();
    EXPECT_EQ (engine.beepSamplesRemaining, 6615);
}

} // namespace
} // namespace Norvane
