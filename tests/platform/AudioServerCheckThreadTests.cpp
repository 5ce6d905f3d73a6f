/*
 * Tests AudioServerCheck, which asks a probe function for the audio server's reply and waits a
 * bounded time for it. With no probe, ask answers at once. A probe that ends passes its own reply
 * through, and each later ask starts a new one. A probe that hangs is waited on again by later
 * asks rather than doubled, ends once the server goes on, and can outlive the check that started
 * it. HeldServerProbe counts probes started and ended and can hold them.
 */
#include "platform/AudioServerCheck.h"

#include "support/HeldServerProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    TEST (AudioServerCheck, WithoutAServerThereIsNothingToWaitFor)
    {
        // An empty probe function, so even a zero wait gets the answered reply.
        AudioServerCheck check ({});
        EXPECT_EQ (AudioServerCheck::Reply::answered, check.ask (0));
        EXPECT_FALSE (check.isProbing());
    }

    class AudioServerCheckReplies : public ::testing::TestWithParam<AudioServerCheck::Reply> {};

    TEST_P (AudioServerCheckReplies, AProbeThatEndsGivesItsOwnReplyAndTheNextQuestionAsksAfresh)
    {
        // A probe that gave up waiting, or could not ask at all, never passes
        // for an answer.
        std::atomic<int> asked { 0 };
        // asked is atomic because the probe may run off the test thread.
        AudioServerCheck check ([&asked, reply = GetParam()] { ++asked; return reply; });

        // Two asks must run the probe twice, showing that a finished probe's reply is never
        // reused.
        EXPECT_EQ (check.ask (5000), GetParam());
        EXPECT_EQ (check.ask (5000), GetParam());
        EXPECT_EQ (asked.load(), 2);
    }

    INSTANTIATE_TEST_SUITE_P (Replies, AudioServerCheckReplies, ::testing::Values (
        AudioServerCheck::Reply::answered, AudioServerCheck::Reply::silent, AudioServerCheck::Reply::cannotAsk));

    TEST (AudioServerCheck, EachQuestionToAnAnsweringServerIsAFreshProbe)
    {
        Testing::HeldServerProbe server;
        AudioServerCheck check (server.probe());

        EXPECT_EQ (AudioServerCheck::Reply::answered, check.ask (5000));
        EXPECT_EQ (AudioServerCheck::Reply::answered, check.ask (5000));
        EXPECT_EQ (server.started(), 2);
        EXPECT_EQ (server.ended(), 2);
    }

    TEST (AudioServerCheck, AStalledServerGetsOneProbeThatEndsWhenTheServerGoesOn)
    {
        Testing::HeldServerProbe server;
        AudioServerCheck check (server.probe());
        server.hold();

        // 100 ms is too short while the server is held, so both asks come back silent.
        EXPECT_EQ (AudioServerCheck::Reply::silent, check.ask (100));
        EXPECT_EQ (AudioServerCheck::Reply::silent, check.ask (100));
        EXPECT_TRUE (check.isProbing());
        EXPECT_EQ (server.started(), 1) << "the hanging probe is waited on again, not joined by another";

        server.letGo();
        // Polls because the probe ends on its own after letGo, not within any call the test makes.
        EXPECT_TRUE (Testing::waitUntil ([&] { return ! check.isProbing(); }));
        EXPECT_EQ (server.ended(), 1);

        EXPECT_EQ (AudioServerCheck::Reply::answered, check.ask (5000));
        EXPECT_EQ (server.started(), 2);
    }

    TEST (AudioServerCheck, AProbeLeftHangingOutlivesItsCheckAndEndsByItself)
    {
        Testing::HeldServerProbe server;
        server.hold();

        {
            AudioServerCheck check (server.probe());
            EXPECT_EQ (AudioServerCheck::Reply::silent, check.ask (50));
        }   // goes without waiting for the probe

        // Destroying the check did not end the held probe; it ends only once the server is let go.
        EXPECT_EQ (server.ended(), 0);
        server.letGo();
        EXPECT_TRUE (Testing::waitUntil ([&] { return server.ended() == 1; }));
    }
}
}
