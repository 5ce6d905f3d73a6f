/*
 * Checks the phone feed. setPhoneChannel picks one input channel whose samples the engine queues
 * unchanged into a ring, and readPhoneAudio pulls them out on the reading side. A block with no
 * usable source still queues a block of zeros. Out-of-range channel requests are ignored, and
 * drainPhoneFifo and closeAll empty the queue. SampleRing itself is tested for keeping write order
 * across its end and for holding one sample fewer than its size.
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

// 200 blocks of 256 feed 51200 samples. Only the first 47999 are kept and later writes are
// dropped, so read index i holds the sample fed at i, that is (i mod 256) / 256.
TEST (PhoneFeed, CarriesThePhoneChannelUnchangedAndCapsAt47999Samples)
{
    AudioEngine engine;
    engine.setPhoneChannel (12);

    AudioTestBlock block (64, 256);
    block.generate (12, [] (int i) { return (float) i / 256.0f; });

    for (int i = 0; i < 200; ++i)
        block.runThrough (engine);

    std::vector<float> read (60000);
    EXPECT_EQ (engine.readPhoneAudio (read.data(), (int) read.size()), 47999);

    for (int i = 0; i < 47999; ++i)
        ASSERT_EQ (read[(size_t) i], (float) (i % 256) / 256.0f) << i;
}

// After 300 blocks the ring is full. Draining empties it, and the next 256-sample block is queued
// whole.
TEST (PhoneFeed, DrainLeavesNothingUntilTheNextBlock)
{
    AudioEngine engine;
    engine.setPhoneChannel (0);

    AudioTestBlock block (64, 256);
    block.fill (0, 0.25f);

    for (int i = 0; i < 300; ++i)
        block.runThrough (engine);

    engine.drainPhoneFifo();

    std::vector<float> read (4096);
    EXPECT_EQ (engine.readPhoneAudio (read.data(), 4096), 0);

    block.runThrough (engine);
    EXPECT_EQ (engine.readPhoneAudio (read.data(), 4096), 256);
    EXPECT_EQ (read[0], 0.25f);
}

// One source case: the phone channel, how many inputs the device block has, whether that channel's
// pointer is null, the value put on every input, and the value the feed should deliver.
struct PhoneSourceCase
{
    const char* name;
    int phoneChannel;
    int numInputs;
    bool nullSource;
    float sample;
    float expected;
};

class PhoneSource : public ::testing::TestWithParam<PhoneSourceCase> {};

// The read buffer is prefilled with 99 so a skipped write would show; every case must still queue
// all 64 samples.
TEST_P (PhoneSource, QueuesSilenceWhenThereIsNoUsableSource)
{
    const auto& c = GetParam();
    AudioEngine engine;
    engine.setPhoneChannel (c.phoneChannel);

    AudioTestBlock block (c.numInputs, 64);
    block.fillAll (c.sample);

    if (c.nullSource)
        block.setNull (c.phoneChannel);

    block.runThrough (engine);

    std::vector<float> read (64, 99.0f);
    ASSERT_EQ (engine.readPhoneAudio (read.data(), 64), 64);
    EXPECT_EQ (read[0], c.expected);
    EXPECT_EQ (read[63], c.expected);
}

// Only the chosen case passes audio. No channel, a channel past the block's 8 inputs, a null
// channel pointer, and NaN or infinite samples all read back as zeros.
INSTANTIATE_TEST_SUITE_P (Sources, PhoneSource, ::testing::Values (
    PhoneSourceCase { "chosen", 3, 64, false, 0.5f, 0.5f },
    PhoneSourceCase { "none", -1, 64, false, 0.5f, 0.0f },
    PhoneSourceCase { "beyondDevice", 40, 8, false, 0.5f, 0.0f },
    PhoneSourceCase { "nullPointer", 3, 64, true, 0.5f, 0.0f },
    PhoneSourceCase { "notANumber", 3, 64, false, std::numeric_limits<float>::quiet_NaN(), 0.0f },
    PhoneSourceCase { "infinite", 3, 64, false, -std::numeric_limits<float>::infinity(), 0.0f }),
    Testing::AudioCaseName());

// Valid channels are -1 to 63; anything else, including the smallest int, leaves the previous
// channel 7 in place.
TEST (PhoneChannel, OutOfRangeValuesAreIgnored)
{
    AudioEngine engine;
    engine.setPhoneChannel (7);

    for (int bad : { 64, 70, -2, std::numeric_limits<int>::min() })
    {
        engine.setPhoneChannel (bad);
        EXPECT_EQ (engine.phoneChannel, 7) << bad;
    }

    engine.setPhoneChannel (-1);
    EXPECT_EQ (engine.phoneChannel, -1);
}

// A null destination or a count of zero or less returns 0 and consumes nothing, so all 100 queued
// samples are still read afterwards.
TEST (PhoneRead, NullDestinationOrNothingAskedMovesNothing)
{
    AudioEngine engine;
    engine.setPhoneChannel (0);
    AudioTestBlock block (1, 100);
    block.fill (0, 0.5f);
    block.runThrough (engine);

    float one = 0.0f;
    EXPECT_EQ (engine.readPhoneAudio (nullptr, 10), 0);
    EXPECT_EQ (engine.readPhoneAudio (&one, 0), 0);
    EXPECT_EQ (engine.readPhoneAudio (&one, -5), 0);

    std::vector<float> read (200);
    EXPECT_EQ (engine.readPhoneAudio (read.data(), 200), 100);
}

// closeAll resets the channel to -1 and discards the 100 queued samples.
TEST (PhoneClose, CloseAllForgetsThePhoneChannelAndEmptiesTheRing)
{
    AudioEngine engine;
    engine.setPhoneChannel (0);
    AudioTestBlock block (1, 100);
    block.runThrough (engine);

    engine.closeAll();

    std::vector<float> read (200);
    EXPECT_EQ (engine.phoneChannel, -1);
    EXPECT_EQ (engine.readPhoneAudio (read.data(), 200), 0);
}

//==============================================================================
struct RingCase
{
    const char* name;
    // Number of slots; at most size - 1 samples are held at once.
    int size;
    int firstWrite;   // written and read back first, to move the indices
    int secondWrite;
    int readRequest;
    int expectedRead;
};

class SampleRingOrder : public ::testing::TestWithParam<RingCase> {};

// The first write, once drained, moves the read and write positions near the end, so the second
// write wraps: 46500 + 3000 crosses 48000, while 45000 + 3000 lands exactly on it.
TEST_P (SampleRingOrder, ReadsBackInWriteOrderAcrossTheEnd)
{
    const auto& c = GetParam();
    SampleRing ring (c.size);

    std::vector<float> first ((size_t) c.firstWrite, -1.0f);
    ASSERT_EQ (ring.write (first.data(), c.firstWrite), c.firstWrite);
    ring.drain();

    std::vector<float> second ((size_t) c.secondWrite);

    for (size_t i = 0; i < second.size(); ++i)
        second[i] = (float) i;

    const int written = ring.write (second.data(), c.secondWrite);
    // Only the free space is stored, so 20000 written into a 16384-slot ring stores 16383.
    EXPECT_EQ (written, juce::jmin (c.secondWrite, c.size - 1));

    std::vector<float> read ((size_t) c.readRequest, 99.0f);
    ASSERT_EQ (ring.read (read.data(), c.readRequest), c.expectedRead);

    for (int i = 0; i < c.expectedRead; ++i)
        ASSERT_EQ (read[(size_t) i], (float) i);
}

INSTANTIATE_TEST_SUITE_P (Rings, SampleRingOrder, ::testing::Values (
    RingCase { "wrapsAtPhoneSize", 48000, 46500, 3000, 10000, 3000 },
    RingCase { "exactlyAtTheEnd", 48000, 45000, 3000, 10000, 3000 },
    RingCase { "partialRead", 48000, 46500, 3000, 1700, 1700 },
    RingCase { "fullRingHoldsOneLess", 16384, 100, 20000, 20000, 16383 }),
    Testing::AudioCaseName());

} // namespace
} // namespace Norvane
