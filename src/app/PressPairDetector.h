#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Norvane
{

/** Tells a double press from two single ones: a press strictly less than
    `gapMs` after an unpaired press completes a pair, and the pair is spent,
    so a third quick press starts a new one. Times are monotonic milliseconds;
    a clock that went backwards never completes a pair. */
class PressPairDetector final
{
public:
    explicit PressPairDetector (juce::int64 gapMs) noexcept : gap (gapMs) {}

    /** Records a press; true when it completes a pair. */
    bool press (juce::int64 nowMs) noexcept
    {
        if (lastUnpaired.has_value())
        {
            const auto elapsed = nowMs - *lastUnpaired;

            if (elapsed >= 0 && elapsed < gap)
            {
                lastUnpaired.reset();
                return true;
            }
        }

        lastUnpaired = nowMs;
        return false;
    }

    void reset() noexcept { lastUnpaired.reset(); }

private:
    juce::int64 gap;
    std::optional<juce::int64> lastUnpaired;
};

} // namespace Norvane
