#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace Norvane
{

/** Slows down guessing of the four-digit pairing code. After too many wrong
    codes from one address, every further code from it is refused for a
    while. Against a guesser that spreads its tries over many addresses, a
    global budget: every globalFailures wrong codes (from all addresses, at
    any pace) start a pause in which only addresses that have already paired
    in this run may try, and each pause is twice the one before (1, 2, 4 ...
    minutes) until reset. Over a week that leaves a guesser 14 budgets of
    20 codes, 280 of the 9000: a chance of about 3 %.
    After a restart every phone that had paired sends its saved code of the
    run before by itself. Such a code of one of the last retiredCodesKept
    runs counts towards no budget: it is refused, but it tells a guesser
    nothing, since a new code is never drawn from among them (see
    drawPairingCode), so without this a crowd of returning phones would lock
    out the right code.
    Times are passed in (monotonic ms), so the rules are testable without
    waiting. Thread-safe: phone connections call it from their own threads. */
class PairingThrottle final
{
public:
    struct Rules
    {
        int failuresPerAddress = 5;            // wrong codes from one address before it is locked out
        juce::int64 lockoutMs = 30000;         // how long that lockout lasts
        int globalFailures = 20;               // wrong codes from all addresses together before a pause
        juce::int64 firstGlobalPauseMs = 60000; // the first pause; each later one doubles
    };

    /** Codes of earlier runs that are still recognised. */
    static constexpr size_t retiredCodesKept = 16;

    PairingThrottle() = default;
    explicit PairingThrottle (Rules rulesToUse) : rules (rulesToUse) {}

    /** True when a code from that address must be refused unseen. */
    bool isLocked (std::uint32_t address, juce::int64 nowMs);

    /** A wrong code from that address. One of a retired run counts nothing. */
    void recordFailure (std::uint32_t address, const juce::String& sentCode, juce::int64 nowMs);

    /** The address paired: its count is cleared, and global pauses no longer
        hold it back. */
    void recordSuccess (std::uint32_t address);

    /** A new run: counts, lockouts, pauses and paired addresses are
        forgotten, and the code of the run before (empty when there was
        none) joins the retired codes, the oldest of which is let go. */
    void startRun (const juce::String& previousCode);

    /** True when the code is that of one of the retired runs. */
    bool isRetired (const juce::String& code);

private:
    struct AddressRecord
    {
        int failures = 0;
        juce::int64 lastFailureMs = 0;
        juce::int64 lockedUntilMs = 0;
    };

    void forgetQuietAddresses (juce::int64 nowMs);
    bool holdsRetired (const juce::String& code) const;   // under lock

    const Rules rules;
    std::mutex lock;
    std::map<std::uint32_t, AddressRecord> addresses;
    std::set<std::uint32_t> pairedAddresses;
    std::deque<juce::String> retiredCodes;   // oldest first
    int failuresTowardsPause = 0;
    juce::int64 pausedUntilMs = std::numeric_limits<juce::int64>::min();
    juce::int64 nextPauseMs = rules.firstGlobalPauseMs;
};

/** A pairing code from 1000 to 9999, drawn uniformly from the operating
    system's random source (a guessable generator would make the code
    predictable from earlier ones) among the codes for which isTaken, when
    given, says false (it must leave most codes free). */
juce::String drawPairingCode (const std::function<bool (const juce::String&)>& isTaken = {});

} // namespace Norvane
