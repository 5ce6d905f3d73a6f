#pragma once

#include <juce_core/juce_core.h>

#include "rf/RfChannelTelemetry.h"

#include <array>
#include <optional>

namespace Norvane
{

/** Two minutes of a channel's RF strength and battery: at most one point per
    2.5 s, 48 points, the oldest dropping first. Message thread. */
class RfTrendHistory final
{
public:
    static constexpr int capacity = 48;
    static constexpr juce::int64 intervalMs = 2500;

    /** Each 0..1, or -1 for unknown; only the first historyCount count. */
    std::array<float, capacity> rfHistory {};
    std::array<float, capacity> battHistory {};
    int historyCount = 0;

    /** Records a point from t when the last one is at least 2.5 s old (nowMs
        on the monotonic clock); true when it did. The first offer always counts. */
    bool offer (const RfChannelTelemetry& t, juce::int64 nowMs);

private:
    std::optional<juce::int64> lastHistoryMs;
};

} // namespace Norvane
