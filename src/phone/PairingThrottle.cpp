/*
 * Applies the throttle's rules under one mutex. isLocked first drops quiet address records, then
 * refuses an address under its own lockout or, during a global pause, any address not yet paired
 * in this run. recordFailure counts towards both limits, recordSuccess clears an address and
 * exempts it from pauses, and startRun resets everything while moving the previous code into the
 * retired list. drawPairingCode draws codes from getrandom by rejection sampling.
 */
#include "phone/PairingThrottle.h"

#include <sys/random.h>

#include <algorithm>

namespace Norvane
{

namespace
{
    // Doubling stops here, long before the millisecond sums could overflow.
    constexpr juce::int64 longestPauseMs = (juce::int64) 1 << 45;   // about 1100 years
}

bool PairingThrottle::isLocked (std::uint32_t address, juce::int64 nowMs)
{
    const std::lock_guard<std::mutex> guard (lock);
    forgetQuietAddresses (nowMs);

    const auto found = addresses.find (address);

    if (found != addresses.end() && nowMs < found->second.lockedUntilMs)
        return true;

    // pausedUntilMs starts at the lowest int64, so no pause holds until the first budget is used
    // up.
    return nowMs < pausedUntilMs && ! pairedAddresses.contains (address);
}

void PairingThrottle::recordFailure (std::uint32_t address, const juce::String& sentCode, juce::int64 nowMs)
{
    const std::lock_guard<std::mutex> guard (lock);

    // Returns before anything is counted, so an old code touches neither the address's count nor
    // the global one.
    if (holdsRetired (sentCode))
        return;

    forgetQuietAddresses (nowMs);

    // operator[] creates a zeroed record on an address's first failure.
    auto& record = addresses[address];
    record.lastFailureMs = nowMs;

    // With the default rules, the fifth wrong code locks the address for 30000 ms and its count
    // starts again from zero.
    if (++record.failures >= rules.failuresPerAddress)
    {
        record.failures = 0;
        record.lockedUntilMs = nowMs + rules.lockoutMs;
    }

    // The budget never refills with time: a guesser that paces itself below
    // any rate still meets every pause, so only the doubling bounds it.
    if (++failuresTowardsPause >= rules.globalFailures)
    {
        failuresTowardsPause = 0;
        pausedUntilMs = nowMs + nextPauseMs;
        // The pauses run 60000, 120000, 240000 ms and so on, capped at longestPauseMs.
        nextPauseMs = juce::jmin (nextPauseMs * 2, longestPauseMs);
    }
}

void PairingThrottle::recordSuccess (std::uint32_t address)
{
    const std::lock_guard<std::mutex> guard (lock);
    addresses.erase (address);
    pairedAddresses.insert (address);
}

void PairingThrottle::startRun (const juce::String& previousCode)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (previousCode.isNotEmpty())
    {
        // Removed before it is appended, so a repeated code appears once and moves to the newest
        // end.
        retiredCodes.erase (std::remove (retiredCodes.begin(), retiredCodes.end(), previousCode), retiredCodes.end());
        retiredCodes.push_back (previousCode);

        while (retiredCodes.size() > retiredCodesKept)
            retiredCodes.pop_front();
    }

    addresses.clear();
    pairedAddresses.clear();
    failuresTowardsPause = 0;
    // Brings back the state of "no pause yet" that the member initialisers start with.
    pausedUntilMs = std::numeric_limits<juce::int64>::min();
    nextPauseMs = rules.firstGlobalPauseMs;
}

bool PairingThrottle::isRetired (const juce::String& code)
{
    const std::lock_guard<std::mutex> guard (lock);
    return holdsRetired (code);
}

bool PairingThrottle::holdsRetired (const juce::String& code) const
{
    return std::find (retiredCodes.begin(), retiredCodes.end(), code) != retiredCodes.end();
}

void PairingThrottle::forgetQuietAddresses (juce::int64 nowMs)
{
    // An address's count of wrong codes fades once it has been quiet for a
    // lockout period, so the table holds only recent guessers.
    for (auto it = addresses.begin(); it != addresses.end();)
    {
        const auto& record = it->second;
        // Quiet means the lockout is over and the last failure lies at least lockoutMs back; a
        // failure at 0 with 30000 ms is forgotten from nowMs 30000 on, if it caused no lockout.
        const bool quiet = nowMs >= record.lockedUntilMs && nowMs - record.lastFailureMs >= rules.lockoutMs;
        it = quiet ? addresses.erase (it) : std::next (it);
    }
}

juce::String drawPairingCode (const std::function<bool (const juce::String&)>& isTaken)
{
    constexpr std::uint32_t range = 9000;
    // The largest multiple of 9000 that fits, 4294962000; redrawing values at or above it makes
    // every remainder equally likely.
    constexpr std::uint32_t unbiasedLimit = (0xffffffffu / range) * range;

    for (;;)
    {
        std::uint32_t value = 0;

        // A failed or short read is retried rather than using a partly filled value.
        if (::getrandom (&value, sizeof (value), 0) != (ssize_t) sizeof (value))
            continue;

        if (value >= unbiasedLimit)
            continue;

        // 1000 plus 0 to 8999 gives 1000 to 9999.
        auto code = juce::String (1000 + (int) (value % range));

        // An empty isTaken accepts any code; a taken code leads to a fresh draw, so the loop ends
        // only on a free code.
        if (! isTaken || ! isTaken (code))
            return code;
    }
}

} // namespace Norvane
