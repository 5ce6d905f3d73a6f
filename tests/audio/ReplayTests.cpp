/*
 * Checks replay recording. startReplay assigns a channel to one of eight ReplaySlots in a
 * ReplayBank. Each processed block writes that channel's samples into the slot as 16-bit values,
 * and copyReplay returns the history as a one-channel buffer together with the rate it was stored
 * at. Above 80 kHz each pair of samples is stored as its mean, halving the stored rate, and a
 * change in stored rate starts the history afresh. Stopped slots are cleared and reused lowest
 * index first. Writes tagged with a channel the slot no longer records are dropped. An injected
 * allocator lets allocation failure be tested.
 */
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "support/AudioTestBlock.h"

#include <limits>

namespace Norvane
{
namespace
{
using Testing::AudioTestBlock;

// One 16-bit quantisation step, the tolerance for every round trip.
constexpr float step = 1.0f / 32767.0f;

void feed (AudioEngine& engine, int ch, int numSamples, const std::function<float (int)>& f, int blockSize = 256)
{
    Testing::feedChannel (engine, ch, numSamples, f, blockSize);
}

// Stored values are clamped to ±1 and truncated toward zero. So each read-back sample is within
// one step and never larger in magnitude, and 1.5 and -3.0 come back as exactly 1 and -1.
TEST (Replay, RoundTripKeepsOrderWithinOneStep)
{
    AudioEngine engine;
    engine.sampleRate = 48000.0;
    ASSERT_TRUE (engine.startReplay (3));

    const auto signal = [] (int i) { return i == 100 ? 1.5f : i == 101 ? -3.0f : std::sin ((float) i * 0.01f) * 0.9f; };
    feed (engine, 3, 48000, signal);

    juce::AudioBuffer<float> copy;
    ASSERT_EQ (engine.copyReplay (3, copy), 48000);
    ASSERT_EQ (copy.getNumChannels(), 1);

    for (int i = 0; i < 48000; ++i)
    {
        const float expected = juce::jlimit (-1.0f, 1.0f, signal (i));
        ASSERT_NEAR (copy.getSample (0, i), expected, step) << i;
        ASSERT_LE (std::abs (copy.getSample (0, i)), std::abs (expected) + 1.0e-6f) << "truncated towards zero";
    }

    EXPECT_EQ (copy.getSample (0, 100), 1.0f);
    EXPECT_EQ (copy.getSample (0, 101), -1.0f);
}

// NaN and infinity become 0, while 0.5 survives within one step.
TEST (Replay, NonFiniteSamplesAreStoredAsSilence)
{
    AudioEngine engine;
    ASSERT_TRUE (engine.startReplay (0));
    feed (engine, 0, 4, [] (int i) { return i == 1 ? std::numeric_limits<float>::quiet_NaN()
                                          : i == 2 ? std::numeric_limits<float>::infinity() : 0.5f; });

    juce::AudioBuffer<float> copy;
    ASSERT_EQ (engine.copyReplay (0, copy), 4);
    EXPECT_EQ (copy.getSample (0, 1), 0.0f);
    EXPECT_EQ (copy.getSample (0, 2), 0.0f);
    EXPECT_NEAR (copy.getSample (0, 3), 0.5f, step);
}

// Feeding capacity + 12345 samples overwrites the oldest 12345. Copy position 0 therefore holds
// the sample fed at index 12345, and the last position holds the last sample fed.
TEST (Replay, AFullRingHoldsTheNewest14400000Samples)
{
    ReplayBank bank;
    ASSERT_EQ (bank.start (9), ReplayStartResult::recording);
    auto& slot = *bank.find (9);

    // Sample n stores n mod 30000 steps, so every position tells its origin.
    constexpr int total = ReplaySlot::capacity + 12345;
    std::vector<float> chunk (1 << 16);

    for (int start = 0; start < total; start += (int) chunk.size())
    {
        const int n = juce::jmin ((int) chunk.size(), total - start);

        for (int i = 0; i < n; ++i)
            chunk[(size_t) i] = (float) ((start + i) % 30000) / 32767.0f;

        slot.write (chunk.data(), n, 9, 48000.0);
    }

    juce::AudioBuffer<float> copy;
    ASSERT_EQ (bank.copy (9, copy), ReplaySlot::capacity);

    const auto storedIndexAt = [&] (int i) { return (int) std::lround (copy.getSample (0, i) * 32767.0f); };
    EXPECT_EQ (storedIndexAt (0), 12345 % 30000) << "oldest kept sample";
    EXPECT_EQ (storedIndexAt (ReplaySlot::capacity - 1), (total - 1) % 30000) << "newest sample last";

    // Spot-checks every 99991st position: position i must hold the sample fed at 12345 + i.
    for (int i = 0; i < ReplaySlot::capacity; i += 99991)
        ASSERT_EQ (storedIndexAt (i), (12345 + i) % 30000) << i;
}

// Stored sample i is (x[2i] + x[2i+1]) / 2; for example, i = 0 gives (-0.5 + -0.499) / 2 =
// -0.4995, and 96000 fed samples become 48000 stored.
TEST (Replay, Above80kHzEachPairIsStoredAsItsMean)
{
    AudioEngine engine;
    engine.sampleRate = 96000.0;
    ASSERT_TRUE (engine.startReplay (1));

    const auto signal = [] (int i) { return (float) (i % 1000) / 1000.0f - 0.5f; };
    feed (engine, 1, 96000, signal, 250);   // odd pairs straddle blocks

    juce::AudioBuffer<float> copy;
    ASSERT_EQ (engine.copyReplay (1, copy), 48000);

    for (int i = 0; i < 48000; ++i)
        ASSERT_NEAR (copy.getSample (0, i), (signal (2 * i) + signal (2 * i + 1)) * 0.5f, step) << i;
}

// 80 kHz is not above the threshold, so all 1000 samples are kept unpaired.
TEST (Replay, At80kHzAndBelowEverySampleIsStored)
{
    AudioEngine engine;
    engine.sampleRate = 80000.0;
    ASSERT_TRUE (engine.startReplay (1));
    feed (engine, 1, 1000, [] (int) { return 0.1f; });

    juce::AudioBuffer<float> copy;
    EXPECT_EQ (engine.copyReplay (1, copy), 1000);
}

struct DeviceRateCase
{
    const char* name;
    double deviceRate;
    int fed, expectedCount, expectedRate;
};

class ReplayDeviceRate : public ::testing::TestWithParam<DeviceRateCase> {};

// Before anything is fed, both the count and the rate are 0. A device rate of 0 or NaN records at
// 48000, while 1e12 is stored as pair means reported at maxStoredRate, so 1000 fed samples give
// 500.
TEST_P (ReplayDeviceRate, TheHistoryCarriesTheRateItWasRecordedAt)
{
    const auto& c = GetParam();
    AudioEngine engine;
    engine.sampleRate = c.deviceRate;
    ASSERT_TRUE (engine.startReplay (5));

    juce::AudioBuffer<float> copy;
    int rate = -1;
    EXPECT_EQ (engine.copyReplay (5, copy, &rate), 0);
    EXPECT_EQ (rate, 0) << "nothing recorded has no rate";

    feed (engine, 5, c.fed, [] (int) { return 0.25f; });
    EXPECT_EQ (engine.copyReplay (5, copy, &rate), c.expectedCount);
    EXPECT_EQ (rate, c.expectedRate);
}

INSTANTIATE_TEST_SUITE_P (Rates, ReplayDeviceRate, ::testing::Values (
    DeviceRateCase { "at44100", 44100.0, 4410, 4410, 44100 },
    DeviceRateCase { "at48000", 48000.0, 4800, 4800, 48000 },
    DeviceRateCase { "at88200", 88200.0, 8820, 4410, 44100 },
    DeviceRateCase { "at96000", 96000.0, 9600, 4800, 48000 },
    DeviceRateCase { "noRateReported", 0.0, 480, 480, 48000 },
    DeviceRateCase { "notANumber", std::numeric_limits<double>::quiet_NaN(), 480, 480, 48000 },
    DeviceRateCase { "absurdlyFast", 1.0e12, 1000, 500, ReplaySlot::maxStoredRate }),
    Testing::AudioCaseName());

// The same rate continues the history: 44100 + 300 = 44400. Switching to 48000 discards it,
// leaving 480. At 96000, three samples complete one pair, (0.5 + 0.1) / 2 = 0.3, which is appended
// at the unchanged 48000 stored rate to give 481; the third sample is not yet stored.
TEST (Replay, ADeviceAtAnotherRateStartsTheHistoryAfresh)
{
    AudioEngine engine;
    engine.sampleRate = 44100.0;
    ASSERT_TRUE (engine.startReplay (7));
    feed (engine, 7, 44100, [] (int) { return 0.25f; });

    // The same device opened again: the history goes on.
    feed (engine, 7, 300, [] (int) { return 0.25f; });

    juce::AudioBuffer<float> copy;
    int rate = 0;
    ASSERT_EQ (engine.copyReplay (7, copy, &rate), 44400);
    EXPECT_EQ (rate, 44100);

    engine.sampleRate = 48000.0;
    feed (engine, 7, 480, [] (int) { return -0.25f; });

    ASSERT_EQ (engine.copyReplay (7, copy, &rate), 480);
    EXPECT_EQ (rate, 48000);

    for (int i = 0; i < 480; ++i)
        ASSERT_NEAR (copy.getSample (0, i), -0.25f, step) << i;

    // At 96 kHz the pair means come at 48 kHz too: the history goes on.
    engine.sampleRate = 96000.0;
    feed (engine, 7, 3, [] (int i) { return i == 0 ? 0.5f : 0.1f; });
    ASSERT_EQ (engine.copyReplay (7, copy, &rate), 481);
    EXPECT_EQ (rate, 48000);
    EXPECT_NEAR (copy.getSample (0, 479), -0.25f, step);
    EXPECT_NEAR (copy.getSample (0, 480), 0.3f, step);
}

//==============================================================================
class ReplaySlots : public ::testing::Test
{
protected:
    AudioEngine engine;

    // Runs one 64-input, 256-sample block in which only channel ch carries value.
    void recordOneBlock (int ch, float value)
    {
        AudioTestBlock block (64, 256);
        block.fill (ch, value);
        block.runThrough (engine);
    }
};

// Channels 10 to 17 fill all eight slots, so channel 20 is refused. Asking again for 12 succeeds
// and keeps its 256 recorded samples.
TEST_F (ReplaySlots, EightChannelsRecordAndANinthIsRefused)
{
    for (int ch = 10; ch < 18; ++ch)
        ASSERT_EQ (engine.startReplayWithResult (ch), ReplayStartResult::recording) << ch;

    recordOneBlock (12, 0.5f);

    EXPECT_FALSE (engine.startReplay (20));
    EXPECT_EQ (engine.startReplayWithResult (20), ReplayStartResult::allSlotsBusy);

    EXPECT_TRUE (engine.startReplay (12)) << "already recording";
    juce::AudioBuffer<float> copy;
    EXPECT_EQ (engine.copyReplay (12, copy), 256) << "and its history is kept";
}

// Stopping channel 2 frees its slot and clears its history, so copyReplay returns 0 and leaves the
// destination's size and content alone. Channel 40 then takes that slot with nothing of channel
// 2's in it.
TEST_F (ReplaySlots, AStoppedSlotIsReusedFirstWithItsHistoryCleared)
{
    for (int ch = 0; ch < 4; ++ch)
        ASSERT_TRUE (engine.startReplay (ch));

    recordOneBlock (2, 0.5f);
    engine.stopReplay (2);

    juce::AudioBuffer<float> copy (1, 7);
    copy.clear();
    copy.setSample (0, 0, 42.0f);
    EXPECT_EQ (engine.copyReplay (2, copy), 0);
    EXPECT_EQ (copy.getNumSamples(), 7) << "destination untouched";
    EXPECT_EQ (copy.getSample (0, 0), 42.0f);

    ASSERT_TRUE (engine.startReplay (40));
    recordOneBlock (40, -0.25f);

    ASSERT_EQ (engine.copyReplay (40, copy), 256);

    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR (copy.getSample (0, i), -0.25f, step);

    // Slot 2 now records channel 40: blocks where only channel 2 sounds add
    // silence to it, never channel 2's samples.
    for (int i = 0; i < 8; ++i)
        recordOneBlock (2, 0.9f);

    // One block of -0.25 plus eight silent blocks for channel 40 gives 9 × 256 samples.
    ASSERT_EQ (engine.copyReplay (40, copy), 9 * 256);

    for (int i = 256; i < 9 * 256; ++i)
        ASSERT_EQ (copy.getSample (0, i), 0.0f) << i;
}

// Refused channels, including the smallest int, claim no slot, so all eight remain for channels 0
// to 7.
TEST_F (ReplaySlots, ChannelsOutsideTheDeviceRangeAreRefused)
{
    for (int ch : { -1, 64, 1000, std::numeric_limits<int>::min() })
    {
        EXPECT_EQ (engine.startReplayWithResult (ch), ReplayStartResult::invalidChannel) << ch;
        EXPECT_FALSE (engine.startReplay (ch));
    }

    for (int ch = 0; ch < 8; ++ch)
        EXPECT_TRUE (engine.startReplay (ch)) << "no slot was taken by a refused channel";
}

// With slots 0 to 3 held by channels 0, 10, 20 and 30 and channel 20 stopped, the next start takes
// freed slot 2 before unused slot 4.
TEST (ReplayBankOrder, SlotsGoLowestIndexFirst)
{
    ReplayBank bank;

    for (int ch = 0; ch < 4; ++ch)
        ASSERT_EQ (bank.start (ch * 10), ReplayStartResult::recording);

    bank.stop (20);
    ASSERT_EQ (bank.start (63), ReplayStartResult::recording);
    EXPECT_EQ (bank.find (63), &bank.slot (2));

    ASSERT_EQ (bank.start (1), ReplayStartResult::recording);
    EXPECT_EQ (bank.find (1), &bank.slot (4));
}

// write is told which channel its caller meant. A write tagged with channel 3 after the slot went
// to channel 5 is dropped, so only channel 5's 100 samples are kept.
TEST (ReplayWriter, AWriterOfAStoppedRecordingNeverReachesTheNextOne)
{
    ReplayBank bank;
    ASSERT_EQ (bank.start (3), ReplayStartResult::recording);
    auto& slot = bank.slot (0);

    std::vector<float> three (256, 0.5f), five (256, -0.5f);
    slot.write (three.data(), 256, 3, 48000.0);

    bank.stop (3);
    ASSERT_EQ (bank.start (5), ReplayStartResult::recording);
    ASSERT_EQ (bank.find (5), &slot);

    // A writer that looked the slot up for channel 3 before the switch.
    slot.write (three.data(), 256, 3, 48000.0);
    slot.write (five.data(), 100, 5, 48000.0);

    juce::AudioBuffer<float> copy;
    ASSERT_EQ (bank.copy (5, copy), 100);

    for (int i = 0; i < 100; ++i)
        ASSERT_NEAR (copy.getSample (0, i), -0.5f, step);
}

TEST (ReplayAllocation, AFailedAllocationLeavesTheSlotFreeAndSaysSo)
{
    bool fail = true;
    // While fail is set the allocator returns null, start reports outOfMemory, the slot stays free
    // and writeInputs records nothing. Once allocation works, the same slot 0 is used.
    ReplayBank bank ([&] (size_t n) -> std::unique_ptr<juce::int16[]>
    {
        if (fail)
            return nullptr;

        return std::make_unique<juce::int16[]> (n);
    });

    EXPECT_EQ (bank.start (4), ReplayStartResult::outOfMemory);
    EXPECT_EQ (bank.find (4), nullptr);
    EXPECT_TRUE (bank.slot (0).isFree());

    std::vector<float> block (256, 0.5f);
    const float* inputs[5] = { block.data(), block.data(), block.data(), block.data(), block.data() };
    bank.writeInputs (inputs, 5, 256, 48000.0);   // nothing records, nothing crashes

    fail = false;
    EXPECT_EQ (bank.start (4), ReplayStartResult::recording);
    EXPECT_EQ (bank.find (4), &bank.slot (0));
}

} // namespace
} // namespace Norvane
