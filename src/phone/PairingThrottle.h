#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

namespace Norvane
{

/** Slows down guessing of the four-digit pairing code. After too many wrong
    codes from one address, every further code from it is refused for a
    while; a global budget of wrong codes stops a guesser that spreads its
    tries over many addresses (while it is spent, every code is refused).
    Times are passed in (monotonic ms), so the rules are testable without
    waiting. Thread-safe: phone connections call it from their own threads. */
class PairingThrottle final
{
public:
    struct Rules
    {
        int failuresPerAddress = 5;        // wrong codes from one address before it is locked out
        juce::int64 lockoutMs = 30000;     // how long that lockout lasts
        int globalFailures = 20;           // wrong codes from all addresses together...
        juce::int64 globalWindowMs = 60000; // ...within this window before all codes are refused
    };

    PairingThrottle() = default;
    explicit PairingThrottle (Rules rulesToUse) : rules (rulesToUse) {}

    /** True when a code from that address must be refused unseen. */
    bool isLocked (std::uint32_t address, juce::int64 nowMs);

    void recordFailure (std::uint32_t address, juce::int64 nowMs);
    void recordSuccess (std::uint32_t address);

    /** Forgets everything (a new pairing code). */
    void reset();

private:
    struct AddressRecord
    {
        int failures = 0;
        juce::int64 lastFailureMs = 0;
        juce::int64 lockedUntilMs = 0;
    };

    void forgetOld (juce::int64 nowMs);

    const Rules rules;
    std::mutex lock;
    std::map<std::uint32_t, AddressRecord> addresses;
    std::deque<juce::int64> recentFailures;
};

/** A pairing code from 1000 to 9999, drawn uniformly from the operating
    system's random source (a guessable generator would make the code
    predictable from earlier ones). */
juce::String drawPairingCode();

} // namespace Norvane
