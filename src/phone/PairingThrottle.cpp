#include "phone/PairingThrottle.h"

#include <sys/random.h>

namespace Norvane
{

bool PairingThrottle::isLocked (std::uint32_t address, juce::int64 nowMs)
{
    const std::lock_guard<std::mutex> guard (lock);
    forgetOld (nowMs);

    if ((int) recentFailures.size() >= rules.globalFailures)
        return true;

    const auto found = addresses.find (address);
    return found != addresses.end() && nowMs < found->second.lockedUntilMs;
}

void PairingThrottle::recordFailure (std::uint32_t address, juce::int64 nowMs)
{
    const std::lock_guard<std::mutex> guard (lock);
    forgetOld (nowMs);

    recentFailures.push_back (nowMs);

    auto& record = addresses[address];
    record.lastFailureMs = nowMs;

    if (++record.failures >= rules.failuresPerAddress)
    {
        record.failures = 0;
        record.lockedUntilMs = nowMs + rules.lockoutMs;
    }
}

void PairingThrottle::recordSuccess (std::uint32_t address)
{
    const std::lock_guard<std::mutex> guard (lock);
    addresses.erase (address);
}

void PairingThrottle::reset()
{
    const std::lock_guard<std::mutex> guard (lock);
    addresses.clear();
    recentFailures.clear();
}

void PairingThrottle::forgetOld (juce::int64 nowMs)
{
    while (! recentFailures.empty() && nowMs - recentFailures.front() >= rules.globalWindowMs)
        recentFailures.pop_front();

    // An address's count of wrong codes fades once it has been quiet for a
    // lockout period, so the table holds only recent guessers.
    for (auto it = addresses.begin(); it != addresses.end();)
    {
        const auto& record = it->second;
        const bool quiet = nowMs >= record.lockedUntilMs && nowMs - record.lastFailureMs >= rules.lockoutMs;
        it = quiet ? addresses.erase (it) : std::next (it);
    }
}

juce::String drawPairingCode()
{
    constexpr std::uint32_t range = 9000;
    constexpr std::uint32_t unbiasedLimit = (0xffffffffu / range) * range;

    for (;;)
    {
        std::uint32_t value = 0;

        if (::getrandom (&value, sizeof (value), 0) != (ssize_t) sizeof (value))
            continue;

        if (value < unbiasedLimit)
            return juce::String (1000 + (int) (value % range));
    }
}

} // namespace Norvane
