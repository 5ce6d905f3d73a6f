/*
 * Keeps one ChatLineBucket and an open-link count for each phone address in a map, and every
 * public call holds the mutex. linkOpened and take create entries on demand through allowanceOf.
 * It first forgets idle entries and, when the map is full, evicts the linkless entry whose last
 * link ended longest ago.
 */
#include "phone/ChatAllowances.h"

namespace Norvane
{

void ChatAllowances::linkOpened (std::uint32_t address, juce::int64 nowMs)
{
    const std::lock_guard<std::mutex> guard (lock);
    ++allowanceOf (address, nowMs).links;
}

void ChatAllowances::linkClosed (std::uint32_t address, juce::int64 nowMs)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = allowances.find (address);

    // A close with no matching open link is ignored, so the count never goes below zero.
    if (found == allowances.end() || found->second.links <= 0)
        return;

    // The idle period starts only once the last of several links ends.
    if (--found->second.links == 0)
        found->second.lastLinkEndedMs = nowMs;

    forgetIdle (nowMs);
}

bool ChatAllowances::take (std::uint32_t address, juce::int64 nowMs)
{
    const std::lock_guard<std::mutex> guard (lock);
    return allowanceOf (address, nowMs).bucket.take (nowMs);
}

size_t ChatAllowances::size()
{
    const std::lock_guard<std::mutex> guard (lock);
    return allowances.size();
}

ChatAllowances::Allowance& ChatAllowances::allowanceOf (std::uint32_t address, juce::int64 nowMs)
{
    forgetIdle (nowMs);

    if (const auto found = allowances.find (address); found != allowances.end())
        return found->second;

    if (allowances.size() >= maxAddresses)
    {
        auto oldest = allowances.end();

        // Only entries without links are candidates. The strict comparison keeps the earliest
        // address among equal end times.
        for (auto it = allowances.begin(); it != allowances.end(); ++it)
            if (it->second.links == 0 && (oldest == allowances.end() || it->second.lastLinkEndedMs < oldest->second.lastLinkEndedMs))
                oldest = it;

        if (oldest != allowances.end())
            allowances.erase (oldest);
    }

    auto& added = allowances.emplace (address, Allowance (rules)).first->second;
    // Stamping the entry with the current time keeps an address that only ever calls take for
    // keptAfterLastLinkMs.
    added.lastLinkEndedMs = nowMs;
    return added;
}

void ChatAllowances::forgetIdle (juce::int64 nowMs)
{
    for (auto it = allowances.begin(); it != allowances.end();)
    {
        // Example: a last link that ended at 10000 ms is forgotten by any call at 70000 ms or
        // later.
        const bool idle = it->second.links == 0 && nowMs - it->second.lastLinkEndedMs >= keptAfterLastLinkMs;
        it = idle ? allowances.erase (it) : std::next (it);
    }
}

} // namespace Norvane
