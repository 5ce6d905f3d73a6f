#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** How many chat lines one phone link may post: a token bucket that holds at
    most `capacity` lines and refills at `linesPerSecond`. Someone typing on a
    phone never empties it; a phone that floods the desk is held to the
    refill rate. One thread at a time. */
class ChatLineBucket final
{
public:
    struct Rules
    {
        double capacity = 10.0;
        double linesPerSecond = 4.0;
    };

    ChatLineBucket() noexcept : ChatLineBucket (Rules()) {}
    explicit ChatLineBucket (Rules rulesToUse) noexcept
        : rules (rulesToUse), tokens (rulesToUse.capacity) {}

    /** Takes one line's token at nowMs (a monotonic time); false when the
        bucket is empty and the line must be dropped. */
    bool take (juce::int64 nowMs) noexcept;

private:
    Rules rules;
    double tokens;
    juce::int64 lastRefillMs = 0;
    bool started = false;
};

} // namespace Norvane
