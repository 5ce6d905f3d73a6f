/*
 * Drives the QC detector one step at a time with synthetic per-channel readings and checks which
 * events it raises. The first step after construction or disarm only takes a snapshot of counters
 * and levels. Later steps compare each channel with that snapshot: clip and crackle events come
 * from counter growth, and dropout and recover from a per-channel signal state machine. Each
 * raised event carries a channel, a type, a flash palette role and whether it asks for a beep.
 * Events come out in channel order and then in type order.
 */
#include "audio/AudioQcDetector.h"
#include "look/ThemePalette.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Readings = std::array<AudioQcDetector::Reading, AudioQcDetector::numChannels>;

    // Readings with every channel at the same peak and every other field as default-constructed.
    Readings allAt (float peakDb)
    {
        Readings readings;
        for (auto& r : readings)
            r.peakDb = peakDb;
        return readings;
    }

    // Flattens raised events into channel/type pairs, so one expectation can compare a whole
    // step's output.
    std::vector<std::pair<int, int>> channelsAndTypes (const std::vector<AudioQcDetector::Raised>& raised)
    {
        std::vector<std::pair<int, int>> result;
        for (const auto& r : raised)
            result.emplace_back (r.channel, r.type);
        return result;
    }

    TEST (AudioQcDetector, ArmingTickOnlyTakesTheSnapshot)
    {
        AudioQcDetector detector;
        auto readings = allAt (-30.0f);
        readings[3].clipCount = 7;      // a clip from before arming
        readings[5].crackleCount = 2;

        // Neither the arming step nor a step with unchanged readings raises anything.
        EXPECT_TRUE (detector.step (1000, readings).empty());
        EXPECT_TRUE (detector.step (1066, readings).empty());

        readings[3].clipCount = 9;      // two clips between ticks
        // A growth of two clips between ticks still gives exactly one clip event.
        const auto raised = detector.step (1132, readings);
        ASSERT_EQ (raised.size(), 1u);
        EXPECT_EQ (raised[0].channel, 3);
        EXPECT_EQ (raised[0].type, QcEventType::clip);
        EXPECT_EQ (raised[0].flashPaletteIndex, PaletteRole::red);
        EXPECT_TRUE (raised[0].asksForBeep);
    }

    TEST (AudioQcDetector, CounterWrapRaisesOneEvent)
    {
        AudioQcDetector detector;
        auto readings = allAt (-30.0f);
        // The counter's top value. At the next step it reads 1, which is taken as growth across
        // the wrap and gives one crackle event rather than none.
        readings[0].crackleCount = 0xffffffffu;
        detector.step (0, readings);

        readings[0].crackleCount = 1;
        const auto raised = detector.step (66, readings);
        ASSERT_EQ (raised.size(), 1u);
        EXPECT_EQ (raised[0].type, QcEventType::crackle);
        EXPECT_EQ (raised[0].flashPaletteIndex, PaletteRole::amber);
    }

    // One detector step on channel 10: when it runs, the level channel 10 reads, and the event
    // types that step must raise.
    struct DropoutStep
    {
        juce::int64 atMs;
        float peakDb;
        std::vector<int> expectedTypes;
    };

    struct DropoutCase
    {
        const char* name;
        std::vector<DropoutStep> steps;
    };

    class DropoutTest : public testing::TestWithParam<DropoutCase> {};

    TEST_P (DropoutTest, FollowsTheDropoutStateMachine)
    {
        AudioQcDetector detector;
        // Arms with every channel silent, so channel 10 starts with no signal.
        detector.step (0, allAt (-120.0f));

        for (const auto& step : GetParam().steps)
        {
            auto readings = allAt (-120.0f);
            // Only channel 10 varies, so any event from another channel fails the channel check
            // below.
            readings[10].peakDb = step.peakDb;

            std::vector<int> types;
            for (const auto& r : detector.step (step.atMs, readings))
            {
                EXPECT_EQ (r.channel, 10);
                types.push_back (r.type);
            }

            EXPECT_EQ (types, step.expectedTypes) << "at " << step.atMs << " ms, " << step.peakDb << " dB";
        }
    }

    using T = std::vector<int>;
    // suddenSilence raises one dropout and no repeat. slowFade and exactly3000msIsTooLate show
    // that silence 3000 ms after the last -30 dB reading raises nothing, and -70 dB does not count
    // as signal. neverHadSignal shows that -50 dB does not count either. recoverNeedsMinus60 shows
    // that -70 dB does not recover but -59 dB does. In the last case, silence 3068 ms after the
    // recover raises nothing; a dropout comes again only after a fresh -40 dB reading.
    INSTANTIATE_TEST_SUITE_P (Levels, DropoutTest, testing::Values (
        DropoutCase { "suddenSilence", { { 100, -30.0f, T {} }, { 166, -120.0f, T { QcEventType::dropout } }, { 232, -120.0f, T {} } } },
        DropoutCase { "slowFade", { { 100, -30.0f, T {} }, { 2000, -70.0f, T {} }, { 3100, -120.0f, T {} } } },
        DropoutCase { "exactly3000msIsTooLate", { { 100, -30.0f, T {} }, { 3100, -90.0f, T {} } } },
        DropoutCase { "neverHadSignal", { { 100, -50.0f, T {} }, { 166, -120.0f, T {} } } },
        DropoutCase { "recoverNeedsMinus60", { { 100, -30.0f, T {} }, { 166, -120.0f, T { QcEventType::dropout } },
                                                { 232, -70.0f, T {} }, { 298, -59.0f, T { QcEventType::recover } } } },
        DropoutCase { "secondDropoutNeedsFreshSignal", { { 100, -30.0f, T {} }, { 166, -120.0f, T { QcEventType::dropout } },
                                                          { 232, -59.0f, T { QcEventType::recover } },
                                                          { 3300, -120.0f, T {} },
                                                          { 3400, -40.0f, T {} },
                                                          { 3466, -100.0f, T { QcEventType::dropout } } } }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    // All channels go loud, silent, then loud again, so the last step raises one recover per
    // channel, 64 in all.
    TEST (AudioQcDetector, RecoverAsksForNothing)
    {
        AudioQcDetector detector;
        detector.step (0, allAt (-120.0f));
        detector.step (50, allAt (-30.0f));
        detector.step (100, allAt (-120.0f));

        const auto raised = detector.step (150, allAt (-20.0f));
        ASSERT_EQ (raised.size(), 64u);
        EXPECT_EQ (raised[0].type, QcEventType::recover);
        // A recover has no flash role (-1) and asks for no beep.
        EXPECT_EQ (raised[0].flashPaletteIndex, -1);
        EXPECT_FALSE (raised[0].asksForBeep);
    }

    TEST (AudioQcDetector, DisarmingForgetsCountsAndDropouts)
    {
        AudioQcDetector detector;
        auto readings = allAt (-30.0f);
        detector.step (0, readings);

        // Disarm drops the snapshot and the last-signal times, so the next step is again an arming
        // step.
        detector.disarm();
        readings[1].clipCount = 5;     // grew while disarmed
        readings[2].peakDb = -120.0f;  // would be a dropout had the signal time survived

        // The step at 100 re-arms. At 166 nothing has changed since then, and the forgotten signal
        // time means channel 2 raises no dropout.
        EXPECT_TRUE (detector.step (100, readings).empty());
        EXPECT_TRUE (detector.step (166, readings).empty());
    }

    TEST (AudioQcDetector, EventsComeInChannelOrderAndTypeOrder)
    {
        AudioQcDetector detector;
        auto readings = allAt (-30.0f);
        detector.step (0, readings);
        detector.step (50, readings);

        readings[9].clipCount = 1;
        readings[9].crackleCount = 1;
        // Channel 2's dropout comes before channel 9's events, and clip comes before crackle on
        // channel 9, even though channel 9 was set first.
        readings[2].peakDb = -100.0f;
        EXPECT_EQ (channelsAndTypes (detector.step (100, readings)),
                   (std::vector<std::pair<int, int>> { { 2, QcEventType::dropout }, { 9, QcEventType::clip }, { 9, QcEventType::crackle } }));
    }
}
}
