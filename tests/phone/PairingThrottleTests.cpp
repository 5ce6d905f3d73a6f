#include <gtest/gtest.h>

#include "phone/PairingThrottle.h"

#include <set>

namespace Norvane
{
namespace
{
    constexpr std::uint32_t phoneA = 0x7f000002, phoneB = 0x7f000003;
    const juce::String wrongCode = "5555";

    TEST (PairingThrottle, FiveWrongCodesLockAnAddressFor30Seconds)
    {
        PairingThrottle throttle;
        juce::int64 now = 1000;

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FALSE (throttle.isLocked (phoneA, now));
            throttle.recordFailure (phoneA, wrongCode, now);
            now += 100;
        }

        EXPECT_FALSE (throttle.isLocked (phoneA, now));
        throttle.recordFailure (phoneA, wrongCode, now);

        EXPECT_TRUE (throttle.isLocked (phoneA, now));
        EXPECT_TRUE (throttle.isLocked (phoneA, now + 29999));
        EXPECT_FALSE (throttle.isLocked (phoneB, now));
        EXPECT_FALSE (throttle.isLocked (phoneA, now + 30000));
    }

    TEST (PairingThrottle, ARightCodeClearsTheAddressesCount)
    {
        PairingThrottle throttle;

        for (int i = 0; i < 4; ++i)
            throttle.recordFailure (phoneA, wrongCode, 1000);

        throttle.recordSuccess (phoneA);
        throttle.recordFailure (phoneA, wrongCode, 1000);

        EXPECT_FALSE (throttle.isLocked (phoneA, 1000));
    }

    /** One wrong code from each of many fresh addresses, the way a guesser
        with many addresses spreads its tries; it goes through the codes from
        1000 upwards. */
    struct SpreadGuesser
    {
        PairingThrottle& throttle;
        std::uint32_t nextAddress = 0x0a000001;
        int nextCode = 1000;

        /** Guesses at one code every stepMs while the throttle lets it, until
            untilMs; returns how many codes that could be this run's it got to
            try (a retired code never is). */
        int guess (juce::int64& now, juce::int64 untilMs, juce::int64 stepMs)
        {
            int tries = 0;

            for (; now < untilMs; now += stepMs)
            {
                const auto address = nextAddress++;

                if (! throttle.isLocked (address, now))
                {
                    const auto code = juce::String (nextCode++);
                    tries += throttle.isRetired (code) ? 0 : 1;
                    throttle.recordFailure (address, code, now);
                }
            }

            return tries;
        }
    };

    /** A run after runsBefore earlier ones whose codes were 1000, 1001 ... */
    void startRunAfter (PairingThrottle& throttle, int runsBefore)
    {
        throttle.startRun ({});

        for (int run = 0; run < runsBefore; ++run)
            throttle.startRun (juce::String (1000 + run));
    }

    TEST (PairingThrottle, EachSpentBudgetPausesNewAddressesTwiceAsLongAsTheLast)
    {
        PairingThrottle throttle;
        SpreadGuesser guesser { throttle };
        juce::int64 now = 0;

        const juce::int64 minute = 60000;
        juce::int64 pauseStart = 0;

        for (juce::int64 pause : { 1, 2, 4, 8 })
        {
            EXPECT_EQ (guesser.guess (now, now + 20 * 10, 10), 20);   // 20 codes, then the pause starts
            pauseStart = now - 10;
            EXPECT_TRUE (throttle.isLocked (guesser.nextAddress, pauseStart + pause * minute - 1));
            EXPECT_FALSE (throttle.isLocked (guesser.nextAddress, pauseStart + pause * minute));
            now = pauseStart + pause * minute;
        }

        throttle.startRun ("4821");   // a new code starts over at one minute
        now += 1;
        EXPECT_EQ (guesser.guess (now, now + 20 * 10, 10), 20);
        EXPECT_FALSE (throttle.isLocked (guesser.nextAddress, now - 10 + minute));
    }

    TEST (PairingThrottle, AGuesserPacedBelowAnyRateStillMeetsEveryPause)
    {
        PairingThrottle throttle;
        SpreadGuesser guesser { throttle };
        juce::int64 now = 0;

        // One code every 4 s, a third of the budget's 20 a minute.
        EXPECT_EQ (guesser.guess (now, 19 * 4000, 4000), 19);
        EXPECT_EQ (guesser.guess (now, now + 1, 1), 1);
        EXPECT_TRUE (throttle.isLocked (guesser.nextAddress, now + 30000));
    }

    TEST (PairingThrottle, AWeekOfGuessingFromManyAddressesTriesAbout3PercentOfTheCodes)
    {
        // The guesser even knows the codes of the 16 runs before, which cost
        // it nothing; it tries them first. This run's code is none of them.
        PairingThrottle throttle;
        startRunAfter (throttle, (int) PairingThrottle::retiredCodesKept);
        SpreadGuesser guesser { throttle };
        juce::int64 now = 0;

        const auto tries = guesser.guess (now, 7 * 24 * 3600 * (juce::int64) 1000, 1000);

        EXPECT_EQ (tries, 14 * 20);   // pauses of 1 + 2 + ... + 4096 minutes leave 14 budgets in 10080
        EXPECT_LT (tries / (9000.0 - (double) PairingThrottle::retiredCodesKept), 0.035);
    }

    TEST (PairingThrottle, AnAddressThatPairedIsNeverHeldBackByAPause)
    {
        PairingThrottle throttle;
        SpreadGuesser guesser { throttle };
        throttle.recordSuccess (phoneA);

        juce::int64 now = 0;
        guesser.guess (now, 20 * 10, 10);

        EXPECT_TRUE (throttle.isLocked (phoneB, now));
        EXPECT_FALSE (throttle.isLocked (phoneA, now));

        for (int i = 0; i < 5; ++i)   // its own wrong codes still lock it out
            throttle.recordFailure (phoneA, wrongCode, now);

        EXPECT_TRUE (throttle.isLocked (phoneA, now));

        throttle.startRun ("4821");   // paired with the old code only
        guesser.guess (now, now + 20 * 10, 10);
        EXPECT_TRUE (throttle.isLocked (phoneA, now));
    }

    TEST (PairingThrottle, PhonesReturningWithTheCodeOfTheRunBeforeLockNobodyOut)
    {
        PairingThrottle throttle;
        throttle.startRun ({});

        for (std::uint32_t phone = 0; phone < 20; ++phone)
            throttle.recordSuccess (phoneA + phone);

        throttle.startRun ("4821");   // a restart: every page sends its saved code by itself

        juce::int64 now = 0;

        for (int attempt = 0; attempt < 6; ++attempt)   // more than one address may send before its lockout
            for (std::uint32_t phone = 0; phone < 20; ++phone, now += 10)
            {
                ASSERT_FALSE (throttle.isLocked (phoneA + phone, now));
                throttle.recordFailure (phoneA + phone, "4821", now);
            }

        EXPECT_FALSE (throttle.isLocked (phoneA, now));            // the right code from an old phone
        EXPECT_FALSE (throttle.isLocked (0x0a000001, now));        // and from a new one
    }

    TEST (PairingThrottle, OtherWrongCodesStillSpendTheBudgetAndOnlyTheLast16RunsAreRetired)
    {
        PairingThrottle throttle;
        startRunAfter (throttle, (int) PairingThrottle::retiredCodesKept + 1);   // 1000 is let go again

        EXPECT_FALSE (throttle.isRetired ("1000"));
        EXPECT_TRUE (throttle.isRetired ("1001"));
        EXPECT_TRUE (throttle.isRetired ("1016"));

        juce::int64 now = 0;
        std::uint32_t address = 0x0a000001;

        for (int code = 0; code < 19; ++code, now += 10)
            throttle.recordFailure (address++, juce::String (code == 0 ? 1000 : 2000 + code), now);

        EXPECT_FALSE (throttle.isLocked (address, now));
        throttle.recordFailure (address++, "2019", now);
        EXPECT_TRUE (throttle.isLocked (address, now));
    }

    TEST (PairingThrottle, ANewRunForgetsLockouts)
    {
        PairingThrottle throttle;

        for (int i = 0; i < 5; ++i)
            throttle.recordFailure (phoneA, wrongCode, 0);

        throttle.startRun ("4821");
        EXPECT_FALSE (throttle.isLocked (phoneA, 0));
    }

    TEST (PairingCode, FourDigitsFrom1000To9999AndNotRepeating)
    {
        std::set<juce::String> seen;

        for (int i = 0; i < 200; ++i)
        {
            const auto code = drawPairingCode();
            ASSERT_EQ (code.length(), 4);
            ASSERT_TRUE (code.containsOnly ("0123456789"));
            ASSERT_GE (code.getIntValue(), 1000);
            ASSERT_LE (code.getIntValue(), 9999);
            seen.insert (code);
        }

        EXPECT_GT (seen.size(), 150u);   // 200 draws from 9000 repeat a few codes at most
    }

    TEST (PairingCode, IsNeverOneThatIsTaken)
    {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (drawPairingCode ([] (const juce::String& code) { return code != "5000"; }), "5000");
    }
}
} // namespace Norvane
