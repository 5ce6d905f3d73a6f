/*
 * Table-driven tests of AutoLock's two checks. isDue gets a fixed last-activity time plus each
 * case's idle span, and must report true only when there is a PIN, the desk is not already behind
 * the PIN lock, the period is positive, and more than that many whole minutes have passed.
 * isUsablePin must accept only a 64-character hex hash together with a 32-character hex salt. Each
 * case's name field becomes its test name.
 */
#include "app/AutoLock.h"

#include <gtest/gtest.h>

#include <limits>

namespace Norvane
{
namespace
{
    struct DueCase
    {
        const char* name;
        bool behindPinLock, hasPin;
        int minutes;
        juce::int64 idleMs;
        bool expected;
    };

    class AutoLockDueTest : public testing::TestWithParam<DueCase> {};

    TEST_P (AutoLockDueTest, LocksOnlyAfterTheWholePeriodIdle)
    {
        const auto& c = GetParam();
        // An arbitrary base; the idle span is added to it, so a negative idleMs puts the current
        // time before the last activity.
        constexpr juce::int64 lastActivity = 9'000'000;
        EXPECT_EQ (AutoLock::isDue (c.behindPinLock, c.hasPin, c.minutes, lastActivity + c.idleMs, lastActivity), c.expected);
    }

    // Five minutes is 300,000 ms: exactly that is not yet due, and one millisecond more is. Forty
    // thousand minutes is 2,400,000,000 ms, so 2,400,000,001 is the first due moment.
    INSTANTIATE_TEST_SUITE_P (Cases, AutoLockDueTest, testing::Values (
        DueCase { "exactlyFiveMinutes",   false, true,  5, 300'000, false },
        DueCase { "justPastFiveMinutes",  false, true,  5, 300'001, true },
        DueCase { "noPin",                false, false, 5, 900'000, false },
        DueCase { "behindThePinLock",     true,  true,  5, 900'000, false },
        DueCase { "off",                  false, true,  0, 900'000, false },
        DueCase { "negativeMeansOff",     false, true, -3, 900'000, false },
        DueCase { "clockWentBack",        false, true,  1, -5'000,  false },
        // 40000 minutes times 60000 overflows 32 bits; the period must still hold.
        DueCase { "longPeriodNoOverflow", false, true, 40'000, 2'000'000'000, false },
        DueCase { "longPeriodElapsed",    false, true, 40'000, 2'400'000'001, true }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    struct PinCase
    {
        const char* name;
        juce::String hash, salt;
        bool usable;
    };

    class UsablePinTest : public testing::TestWithParam<PinCase> {};

    TEST_P (UsablePinTest, OnlyWholeHexHashAndSaltCount)
    {
        const auto& c = GetParam();
        EXPECT_EQ (AutoLock::isUsablePin (c.hash, c.salt), c.usable);
    }

    // hash64 is sixteen hex digits repeated four times, making 64 characters; salt32 is eight
    // characters repeated four times, making 32, with upper-case letters that must count as hex.
    const juce::String hash64 = juce::String::repeatedString ("0123456789abcdef", 4);
    const juce::String salt32 = juce::String::repeatedString ("A1B2C3D4", 4);

    // Each failing case changes one thing in the whole pair: one character fewer or more, a
    // non-hex 'g', or a space.
    INSTANTIATE_TEST_SUITE_P (Cases, UsablePinTest, testing::Values (
        PinCase { "whole",          hash64, salt32, true },
        PinCase { "empty",          {}, {}, false },
        PinCase { "hashOnly",       hash64, {}, false },
        PinCase { "shortHash",      hash64.dropLastCharacters (1), salt32, false },
        PinCase { "longSalt",       hash64, salt32 + "0", false },
        PinCase { "nonHexHash",     hash64.replaceSection (10, 1, "g"), salt32, false },
        PinCase { "spaceInSalt",    hash64, salt32.replaceSection (0, 1, " "), false }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });
}
}
