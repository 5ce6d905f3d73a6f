#include <gtest/gtest.h>

#include "phone/PairingThrottle.h"

#include <set>

namespace Norvane
{
namespace
{
    constexpr std::uint32_t phoneA = 0x7f000002, phoneB = 0x7f000003;

    TEST (PairingThrottle, FiveWrongCodesLockAnAddressFor30Seconds)
    {
        PairingThrottle throttle;
        juce::int64 now = 1000;

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FALSE (throttle.isLocked (phoneA, now));
            throttle.recordFailure (phoneA, now);
            now += 100;
        }

        EXPECT_FALSE (throttle.isLocked (phoneA, now));
        throttle.recordFailure (phoneA, now);

        EXPECT_TRUE (throttle.isLocked (phoneA, now));
        EXPECT_TRUE (throttle.isLocked (phoneA, now + 29999));
        EXPECT_FALSE (throttle.isLocked (phoneB, now));
        EXPECT_FALSE (throttle.isLocked (phoneA, now + 30000));
    }

    TEST (PairingThrottle, ARightCodeClearsTheAddressesCount)
    {
        PairingThrottle throttle;

        for (int i = 0; i < 4; ++i)
            throttle.recordFailure (phoneA, 1000);

        throttle.recordSuccess (phoneA);
        throttle.recordFailure (phoneA, 1000);

        EXPECT_FALSE (throttle.isLocked (phoneA, 1000));
    }

    TEST (PairingThrottle, GuessesSpreadOverManyAddressesHitTheGlobalBudget)
    {
        PairingThrottle::Rules rules;
        PairingThrottle throttle (rules);
        juce::int64 now = 0;

        for (int i = 0; i < rules.globalFailures; ++i)
        {
            EXPECT_FALSE (throttle.isLocked (phoneA + 100 + (std::uint32_t) i, now));
            throttle.recordFailure (phoneA + 100 + (std::uint32_t) i, now);   // one guess per address
            now += 10;
        }

        EXPECT_TRUE (throttle.isLocked (phoneB, now));
        EXPECT_FALSE (throttle.isLocked (phoneB, rules.globalWindowMs + 10));   // the oldest guesses age out
    }

    TEST (PairingThrottle, ResetForgetsLockouts)
    {
        PairingThrottle throttle;

        for (int i = 0; i < 5; ++i)
            throttle.recordFailure (phoneA, 0);

        throttle.reset();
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
}
} // namespace Norvane
