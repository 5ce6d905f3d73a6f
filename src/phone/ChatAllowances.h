#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "phone/ChatLineBucket.h"

namespace Norvane
{

/** The chat allowance of each phone address, kept across its links, so a
    phone that drops its link and pairs again does not get a fresh burst.
    An address's allowance is kept while it has a paired link and for
    keptAfterLastLinkMs after its last one ends; at most maxAddresses are
    kept, and when a new address finds the table full, the allowance whose
    last link ended longest ago goes (links themselves are far fewer).
    Times are passed in (monotonic ms), so the rules are testable without
    waiting. Thread-safe: phone connections call it from their own threads. */
class ChatAllowances final
{
public:
    static constexpr juce::int64 keptAfterLastLinkMs = 60000;
    static constexpr size_t maxAddresses = 256;

    explicit ChatAllowances (ChatLineBucket::Rules rulesToUse) : rules (rulesToUse) {}

    /** A link from that address has paired. */
    void linkOpened (std::uint32_t address, juce::int64 nowMs);

    /** A link from that address that had paired has ended. */
    void linkClosed (std::uint32_t address, juce::int64 nowMs);

    /** Takes one line from the address's allowance; false when the line
        must be dropped. */
    bool take (std::uint32_t address, juce::int64 nowMs);

    /** Addresses whose allowance is kept. */
    size_t size();

private:
    struct Allowance
    {
        explicit Allowance (ChatLineBucket::Rules rules) : bucket (rules) {}

        ChatLineBucket bucket;
        int links = 0;
        juce::int64 lastLinkEndedMs = 0;
    };

    Allowance& allowanceOf (std::uint32_t address, juce::int64 nowMs);   // under lock
    void forgetIdle (juce::int64 nowMs);                                  // under lock

    const ChatLineBucket::Rules rules;
    std::mutex lock;
    std::map<std::uint32_t, Allowance> allowances;
};

} // namespace Norvane
