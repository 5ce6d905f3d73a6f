#pragma once

#include <optional>

namespace Norvane::Testing
{

/** What a row of a phone link table does around the phone's listening,
    times from its select: how long the phone idles after pairing, taking
    states, before it selects; whether its link slows toward it, and when;
    when the desk pages it and how soon each page must arrive; and how many
    gaps it may hear just after the select. */
struct ListeningPlan
{
    struct Step
    {
        double afterSelectMs = 0.0;
        double bytesPerSecond = 0.0;   // 0: the link keeps its rate
    };

    struct Page
    {
        double afterSelectMs;
        double withinMs;
    };

    double idleMs = 0.0;
    Step step {};
    Page pages[2] { { 10000.0, 3000.0 }, { 20000.0, 3000.0 } };
    std::optional<int> mostGapsJustAfterSelect {};   // before the row's audio counts

    // A phone that selected at once hears a few while the link's room opens.
    static constexpr int fewGaps = 5;
};

/** The row, with a phone that idles that long before it selects and then
    hears no more gaps than one that selected at once. */
template <typename Row>
Row selectingAfterIdling (double idleMs, Row row)
{
    row.plan.idleMs = idleMs;
    row.plan.mostGapsJustAfterSelect = ListeningPlan::fewGaps;
    return row;
}

/** The row, with a link that slows while the phone listens and pages around it. */
template <typename Row>
Row steppingDown (ListeningPlan::Step step, ListeningPlan::Page first, ListeningPlan::Page second, Row row)
{
    row.plan.step = step;
    row.plan.pages[0] = first;
    row.plan.pages[1] = second;
    return row;
}

} // namespace Norvane::Testing
