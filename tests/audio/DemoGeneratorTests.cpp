/*
 * Exercises the engine's demo generator, which tickDemo runs to fill meters, the phone stream and
 * replay buffers while no device runs. The DemoMode fixture owns a manual clock, and tick advances
 * it 66 ms before each tickDemo, so the tests control every elapsed time. The tests cover the
 * clip-burst cycle on channel 5, the level bands of the first 16 channels and the fixed floors of
 * the rest, and how demo holds and device holds age against each other. They also cover the
 * per-channel phone tone and how many phone and replay samples each tick writes.
 */
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "support/AudioTestBlock.h"
#include "support/TestSupport.h"

namespace Norvane
{
namespace
{
class DemoMode : public ::testing::Test
{
protected:
    // Every test starts with demo mode on; a test that wants it off clears it first.
    DemoMode() { engine.demoMode = true; }

    /** Ticks the generator n times, 66 ms apart. */
    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            clock.advance (66);
            engine.tickDemo();
        }
    }

    // Declared before engine, so the clock is built before the engine and outlives it.
    Testing::ManualClock clock;
    AudioEngine engine;
};

TEST_F (DemoMode, DoesNothingWhileOff)
{
    engine.demoMode = false;
    tick (40);
    // After 40 ticks with demo mode off, channel 0 still reads the -120 dB floor.
    EXPECT_EQ (engine.meters[0].peakDb, -120.0f);
}

TEST_F (DemoMode, ChannelFiveBurstsFor30Of480TicksAndCountsOneClipPerBurst)
{
    struct Expect { int tick; bool atZeroDb; juce::uint32 clips; };
    // A tick whose number modulo 480 is below 30 is a burst tick. Ticks 1 to 29, 480 to 509 and
    // 960 read 0 dB, and the clip count rises once when each burst begins, not on every burst
    // tick.
    const Expect table[] = { { 1, true, 1 }, { 29, true, 1 }, { 30, false, 1 }, { 479, false, 1 },
                             { 480, true, 2 }, { 509, true, 2 }, { 510, false, 2 }, { 960, true, 3 } };
    int ticked = 0;

    for (const auto& e : table)
    {
        // Ticks only the difference to the next row, so the tick count carries on from the
        // previous row.
        tick (e.tick - ticked);
        ticked = e.tick;
        SCOPED_TRACE (e.tick);

        const auto& five = engine.meters[5];
        EXPECT_EQ (five.peakDb == 0.0f, e.atZeroDb);
        EXPECT_EQ (five.clipping, e.atZeroDb);
        EXPECT_EQ (five.clipCount, e.clips);
        EXPECT_EQ (engine.meters[4].clipCount, 0u);
    }
}

TEST_F (DemoMode, LevelsStayInTheirBands)
{
    for (int i = 0; i < 600; ++i)
    {
        tick();

        for (int ch = 0; ch < 16; ++ch)
        {
            const auto& m = engine.meters[(size_t) ch];

            // Channel 5's burst ticks read 0 dB and sit outside the band.
            if (ch == 5 && m.peakDb == 0.0f)
                continue;

            // Channels 0 to 15 peak between -50 and -6 dB, with RMS 5 to 11 dB below the peak, and
            // always flag signal.
            ASSERT_GE (m.peakDb, -50.001f) << ch;
            ASSERT_LE (m.peakDb, -5.999f) << ch;
            ASSERT_GE (m.peakDb - m.rmsDb, 4.999f) << ch;
            ASSERT_LE (m.peakDb - m.rmsDb, 11.001f) << ch;
            ASSERT_TRUE (m.signal) << ch;
        }

        for (int ch = 16; ch < 64; ++ch)
        {
            const auto& m = engine.meters[(size_t) ch];
            // Channels 16 to 63 sit at -90 dB minus 0.1 dB per channel number, never flagging
            // signal or clipping.
            ASSERT_NEAR (m.peakDb, -90.0f - (float) ch * 0.1f, 1.0e-4f) << ch;
            ASSERT_FALSE (m.signal);
            ASSERT_FALSE (m.clipping);
        }
    }

    EXPECT_NEAR (engine.meters[16].peakDb, -91.6f, 1.0e-4f);
    EXPECT_NEAR (engine.meters[63].peakDb, -96.3f, 1.0e-4f);
}

TEST_F (DemoMode, HoldsAreStampedOnTheCounterTheAudioPathAgesThemBy)
{
    tick();
    const float demoHold = engine.meters[20].holdDb;
    // Channel 20's demo level of -92 dB becomes its hold.
    ASSERT_NEAR (demoHold, -92.0f, 1.0e-4f);

    // With demo mode off and a device delivering a quieter level, the demo's
    // hold ages out like any other.
    engine.demoMode = false;
    Testing::AudioTestBlock quiet (64, 256);
    quiet.fill (20, 1.0e-5f);   // -100 dB

    // One second on, the demo's hold is still young and outranks the quieter device level.
    clock.advance (1000);
    quiet.runThrough (engine);
    EXPECT_EQ (engine.meters[20].holdDb, demoHold) << "still young";

    // Two seconds after the demo stamped it, past the 1500 ms hold, the device's -100 dB replaces
    // it.
    clock.advance (1000);
    quiet.runThrough (engine);
    EXPECT_NEAR (engine.meters[20].holdDb, -100.0f, 0.01f) << "aged out";
}

TEST_F (DemoMode, DeviceHoldsAgeOutUnderTheDemoLikeItsOwn)
{
    engine.demoMode = false;
    Testing::AudioTestBlock loud (64, 256);
    // Full scale on every channel makes each hold 0 dB.
    loud.fillAll (1.0f);
    loud.runThrough (engine);

    engine.demoMode = true;
    clock.advance (100);
    engine.tickDemo();
    EXPECT_EQ (engine.meters[20].holdDb, 0.0f) << "a young device hold stays";

    // 1600 ms after the device block, the 0 dB hold has aged out and the demo level takes over.
    clock.advance (1500);
    engine.tickDemo();
    EXPECT_NEAR (engine.meters[20].holdDb, -92.0f, 1.0e-4f);
}

//==============================================================================
struct PhoneToneCase
{
    int channel;
    double expectedHz;
};

class DemoPhoneTone : public DemoMode, public ::testing::WithParamInterface<PhoneToneCase> {};

TEST_P (DemoPhoneTone, IsASemitoneAbove220HzPerChannel)
{
    // The pitch rises one semitone above 220 Hz per channel modulo 12: channel 63 is 3 semitones
    // up (261.63 Hz), and channel 12 wraps back to 220 Hz.
    engine.setPhoneChannel (GetParam().channel);
    tick();   // the first tick only takes the time

    std::vector<float> read (20000);
    EXPECT_EQ (engine.readPhoneAudio (read.data(), 20000), 0);

    clock.advance (250);   // plus the tick's own 66 ms: clamped to 250
    engine.tickDemo();
    // 250 ms at 48 samples per millisecond is 12000 samples.
    ASSERT_EQ (engine.readPhoneAudio (read.data(), 20000), 12000);

    int crossings = 0;
    float peak = 0.0f;

    for (int i = 1; i < 12000; ++i)
    {
        crossings += (read[(size_t) i - 1] < 0.0f) != (read[(size_t) i] < 0.0f) ? 1 : 0;
        peak = std::max (peak, std::abs (read[(size_t) i]));
    }

    // Two zero crossings per cycle over 0.25 s: a 220 Hz tone gives about 110 crossings, which
    // converts back to 220 Hz. The amplitude is 0.2.
    EXPECT_NEAR (crossings / 2.0 / 0.25, GetParam().expectedHz, 4.5);
    EXPECT_NEAR (peak, 0.2f, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Channels, DemoPhoneTone, ::testing::Values (
    PhoneToneCase { 0, 220.0 }, PhoneToneCase { 11, 415.30 }, PhoneToneCase { 12, 220.0 },
    PhoneToneCase { 7, 329.63 }, PhoneToneCase { 63, 261.63 }));

TEST_F (DemoMode, PhoneToneWrites48SamplesPerMillisecondAndStopsWhileADeviceRuns)
{
    engine.setPhoneChannel (3);
    // The first tick only records the time; the second writes 66 ms of tone, 66 x 48 = 3168
    // samples.
    tick();
    tick();

    std::vector<float> read (48000);
    EXPECT_EQ (engine.readPhoneAudio (read.data(), 48000), 66 * 48);

    engine.running = true;
    // While a device runs, the demo writes no phone audio.
    tick (3);
    EXPECT_EQ (engine.readPhoneAudio (read.data(), 48000), 0);

    engine.running = false;
    // The first tick after the device stops restarts the time and writes nothing.
    tick();
    EXPECT_EQ (engine.readPhoneAudio (read.data(), 48000), 0) << "the time starts again";
    tick();
    EXPECT_EQ (engine.readPhoneAudio (read.data(), 48000), 66 * 48);
}

TEST_F (DemoMode, ReplayTonesFillAtTheTicksPaceWhileNoDeviceRuns)
{
    ASSERT_TRUE (engine.startReplay (2));
    juce::AudioBuffer<float> copy;

    tick();
    // The replay fills at 48000 samples a second: 1600 is 1/30 s. Each later tick adds 66 ms (3168
    // samples), and a 1066 ms gap is capped at 0.2 s (9600 samples).
    EXPECT_EQ (engine.copyReplay (2, copy), 1600) << "a thirtieth of a second without a previous tick";

    tick();
    EXPECT_EQ (engine.copyReplay (2, copy), 1600 + 3168);

    clock.advance (1000);
    engine.tickDemo();
    EXPECT_EQ (engine.copyReplay (2, copy), 1600 + 3168 + 9600) << "at most 0.2 s per tick";

    engine.running = true;
    tick (5);
    // Ticks while a device runs add nothing to the replay.
    EXPECT_EQ (engine.copyReplay (2, copy), 1600 + 3168 + 9600);

    // The recorded tone follows the channel's demo level: 180 + 60 x (2 mod 8) Hz = 300 Hz.
    engine.running = false;
    tick();
    const int n = engine.copyReplay (2, copy);
    int crossings = 0;

    // Counts crossings only over the last tick's 3168 samples, which are 66 ms of the recorded
    // tone.
    for (int i = n - 3168 + 1; i < n; ++i)
        crossings += (copy.getSample (0, i - 1) < 0.0f) != (copy.getSample (0, i) < 0.0f) ? 1 : 0;

    EXPECT_NEAR (crossings / 2.0 / 0.066, 300.0, 16.0);
}

} // namespace
} // namespace Norvane
