#include "phone/ChatLineBucket.h"

namespace Norvane
{

bool ChatLineBucket::take (juce::int64 nowMs) noexcept
{
    if (started && nowMs > lastRefillMs)
        tokens = juce::jmin (rules.capacity, tokens + (double) (nowMs - lastRefillMs) * rules.linesPerSecond / 1000.0);

    // A clock that stands still or steps back refills nothing.
    if (! started || nowMs > lastRefillMs)
        lastRefillMs = nowMs;

    started = true;

    if (tokens < 1.0)
        return false;

    tokens -= 1.0;
    return true;
}

} // namespace Norvane
