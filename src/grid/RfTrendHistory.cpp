/*
 * Throttles telemetry into the two parallel history arrays, so index 0 always holds the oldest
 * point and index historyCount - 1 the newest.
 */
#include "grid/RfTrendHistory.h"

#include "grid/RfCellRules.h"

#include <algorithm>

namespace Norvane
{

bool RfTrendHistory::offer (const RfChannelTelemetry& t, juce::int64 nowMs)
{
    if (lastHistoryMs.has_value() && nowMs - *lastHistoryMs < intervalMs)
        return false;

    lastHistoryMs = nowMs;

    if (historyCount == capacity)
    {
        // When the arrays are full, both shift left together and the count drops by one, so the
        // new point lands in the last slot and rf and battery point i stay paired.
        std::rotate (rfHistory.begin(), rfHistory.begin() + 1, rfHistory.end());
        std::rotate (battHistory.begin(), battHistory.begin() + 1, battHistory.end());
        --historyCount;
    }

    rfHistory[(size_t) historyCount] = RfCellRules::rfHistoryPoint (t);
    battHistory[(size_t) historyCount] = RfCellRules::batteryHistoryPoint (t);
    ++historyCount;
    return true;
}

} // namespace Norvane
