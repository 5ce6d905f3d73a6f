/*
 * Checks a synthesized eight-channel receiver source against fixed values read at chosen moments,
 * by moving a manual clock before each read. The fixture starts the source in SetUp, and each test
 * reads a channel's record at an offset in seconds from the clock's first wall time. Separate
 * tests pin down channels 0, 2, 4, 5, 6 and 7, then reads after stopping or with an out-of-range
 * index, the fixed texts, and two sources placed one after the other in an RfSourceSet.
 */
#include "rf/DemoAxientSource.h"
#include "rf/RfSourceSet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    class DemoAxientSourceTest : public testing::Test
    {
    protected:
        /** Receiver channel `index`, `seconds` after the source was made. */
        RfChannelTelemetry at (double seconds, int index)
        {
            // Seconds become milliseconds on the wall clock, so at (37.5, i) sets wall to start +
            // 37500; the cast drops any fraction of a millisecond.
            clock.wall = start + (juce::int64) (seconds * 1000.0);
            return source.getChannel (index);
        }

        Testing::ManualClock clock;
        // Members initialise in declaration order, so clock exists before this reads its first
        // wall time; declaring start above clock would read an unset clock.
        const juce::int64 start = clock.wall;
        DemoAxientSource source;

        // Every test begins with the source running; the stop and restart test depends on that.
        void SetUp() override { source.start(); }
    };

    TEST_F (DemoAxientSourceTest, LeadVocalAtTheStart)
    {
        const auto r = at (0, 0);
        EXPECT_EQ (r.name, "LEAD VOX");
        EXPECT_DOUBLE_EQ (r.frequencyMHz, 470.125);
        // The record is stamped with the moment of the read, here exactly the start.
        EXPECT_EQ (r.lastUpdateMs, start);
        EXPECT_TRUE (r.txPresent);
        EXPECT_EQ (r.txName, "TX1");
        EXPECT_EQ (r.txModel, "ADX2");
        EXPECT_EQ (r.rfLevelA, 62);
        EXPECT_EQ (r.rfLevelB, 65);
        EXPECT_FLOAT_EQ (r.rssiDbm, -79.25f);
        EXPECT_EQ (r.antenna, 3);
        EXPECT_EQ (r.rfBars, 4);
        EXPECT_EQ (r.rfLedsA, 15);
        EXPECT_EQ (r.rfLedsB, 15);
        EXPECT_EQ (r.batteryBars, 5);
        EXPECT_EQ (r.batteryMinutes, 436);
        EXPECT_EQ (r.batteryHealth, 94);
        EXPECT_EQ (r.batteryType, "LION");
        EXPECT_EQ (r.quality, 5);
        EXPECT_FLOAT_EQ (r.audioLevelDb, -28.0f);
        EXPECT_TRUE (r.encrypted);
        EXPECT_FALSE (r.interference);
        EXPECT_FALSE (r.muted);
    }

    TEST_F (DemoAxientSourceTest, WideSwingGuitarAtTheStart)
    {
        const auto r = at (0, 2);
        EXPECT_EQ (r.rfLevelA, 46);
        EXPECT_EQ (r.rfLevelB, 36);
        EXPECT_EQ (r.antenna, 1);
        EXPECT_EQ (r.rfBars, 3);
        EXPECT_EQ (r.quality, 2);
        EXPECT_EQ (r.batteryBars, 4);
        EXPECT_EQ (r.batteryMinutes, 359);
        EXPECT_EQ (r.batteryHealth, 81);
        EXPECT_FALSE (r.encrypted);
    }

    TEST_F (DemoAxientSourceTest, HostBatteryRunsOutWithinAQuarterHour)
    {
        const auto fresh = at (0, 4);
        EXPECT_EQ (fresh.batteryBars, 2);
        EXPECT_EQ (fresh.batteryMinutes, 15);
        EXPECT_TRUE (fresh.encrypted);

        // One hour on, channel 4's 15 minutes at the start are gone, and bars and minutes both sit
        // at zero.
        const auto hourLater = at (3600, 4);
        EXPECT_EQ (hourLater.batteryBars, 0);
        EXPECT_EQ (hourLater.batteryMinutes, 0);
    }

    TEST_F (DemoAxientSourceTest, GuestLavalierInterferesNowAndThen)
    {
        // At 40 s channel 5 is inside an interference spell, with low levels, one bar and the
        // lowest quality; at 600 s it is outside one.
        const auto inside = at (40, 5);
        EXPECT_EQ (inside.rfLevelA, 22);
        EXPECT_EQ (inside.rfLevelB, 18);
        EXPECT_EQ (inside.rfBars, 1);
        EXPECT_EQ (inside.quality, 1);
        EXPECT_TRUE (inside.interference);

        EXPECT_FALSE (at (600, 5).interference);
    }

    TEST_F (DemoAxientSourceTest, SpareIsMutedAndTheLastChannelHasNoTransmitter)
    {
        for (double t : { 0.0, 37.5, 900.0 })
        {
            const auto spare = at (t, 6);
            EXPECT_TRUE (spare.muted);
            // Compared exactly, so the muted level must be the literal -120 floor and not a
            // computed value.
            EXPECT_EQ (spare.audioLevelDb, -120.0f);

            const auto empty = at (t, 7);
            EXPECT_FALSE (empty.txPresent);
            EXPECT_EQ (empty.name, "RX 8");
            EXPECT_DOUBLE_EQ (empty.frequencyMHz, 590.0);
            // With no transmitter the record still carries the current wall time, which moves with
            // each t.
            EXPECT_EQ (empty.lastUpdateMs, clock.wall);
            // -1 marks fields that have no value while no transmitter is present.
            EXPECT_EQ (empty.batteryBars, -1);
            EXPECT_EQ (empty.rfLevelA, -1);
        }
    }

    TEST_F (DemoAxientSourceTest, StoppedOrOutOfRangeGivesDefaultRecordsAndKeepsItsClock)
    {
        // With 8 channels, index 8 is one past the end and -1 is before the start; both give a
        // record whose lastUpdateMs is 0.
        EXPECT_EQ (at (0, 8).lastUpdateMs, 0);
        EXPECT_EQ (at (0, -1).lastUpdateMs, 0);

        // A stopped source reports disconnected and hands out the same empty record even for a
        // valid channel.
        source.stop();
        EXPECT_FALSE (source.isConnected());
        EXPECT_EQ (at (3600, 4).lastUpdateMs, 0);

        // Restarting keeps the source's original time base, which the next read shows.
        source.start();
        EXPECT_EQ (at (3600, 4).batteryMinutes, 0);   // the hour went on while stopped
    }

    TEST_F (DemoAxientSourceTest, Texts)
    {
        EXPECT_EQ (source.getName(), "Demo (synthesized Axient)");
        EXPECT_EQ (source.getDeviceLabel(), "AD4Q-DEMO  virtual rack");
        EXPECT_EQ (source.getLogLines(),
                   juce::StringArray (juce::String::fromUTF8 ("demo source \xe2\x80\x94 synthesized telemetry, no network traffic")));
        EXPECT_EQ (source.getNumChannels(), 8);
    }

    TEST (DemoAxientSource, TwoAddedInTurnTakeChannelsOneAndNine)
    {
        RfSourceSet set;

        for (int i = 0; i < 2; ++i)
        {
            auto demo = std::make_unique<DemoAxientSource>();
            // Each source is given the set's next free channel before it is added, so the first
            // takes channels 1 to 8 and the second starts at 9; nextFreeChannel then reports 17.
            demo->firstChannel = set.nextFreeChannel();
            set.addSource (std::move (demo));
            // startAll runs after each add, which leaves both sources connected after the loop.
            set.startAll();
        }

        RfChannelTelemetry found;
        // Index 8 lands on the second source's first channel, LEAD VOX, so lookup counts from zero
        // while channels are numbered from one.
        ASSERT_TRUE (set.lookup (8, "", found));
        EXPECT_EQ (found.name, "LEAD VOX");
        EXPECT_EQ (set.nextFreeChannel(), 17);
        EXPECT_EQ (set.getNumConnected(), 2);
    }
}
}
