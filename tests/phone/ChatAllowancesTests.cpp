#include <gtest/gtest.h>

#include "phone/ChatAllowances.h"

namespace Norvane
{
namespace
{
    /** Lines the address may post at nowMs, taking all of them. */
    int drain (ChatAllowances& allowances, std::uint32_t address, juce::int64 nowMs)
    {
        int lines = 0;

        while (lines < 100 && allowances.take (address, nowMs))
            ++lines;

        return lines;
    }

    constexpr std::uint32_t phoneA = 0x7f000002, phoneB = 0x7f000003;

    TEST (ChatAllowances, APhoneKeepsItsAllowanceAcrossLinksAndOthersHaveTheirOwn)
    {
        ChatAllowances allowances ({});

        allowances.linkOpened (phoneA, 0);
        EXPECT_EQ (drain (allowances, phoneA, 0), 10);
        allowances.linkClosed (phoneA, 0);

        // A new link half a second later: two lines of refill, no new burst.
        allowances.linkOpened (phoneA, 500);
        EXPECT_EQ (drain (allowances, phoneA, 500), 2);

        // A second link of the same phone shares the allowance too.
        allowances.linkOpened (phoneA, 500);
        EXPECT_EQ (drain (allowances, phoneA, 1000), 2);

        allowances.linkOpened (phoneB, 1000);
        EXPECT_EQ (drain (allowances, phoneB, 1000), 10);
    }

    TEST (ChatAllowances, AnAllowanceIsKeptAMinuteAfterItsLastLinkAndTheTableStaysBounded)
    {
        ChatAllowances allowances ({});
        allowances.linkOpened (phoneA, 0);
        EXPECT_EQ (drain (allowances, phoneA, 0), 10);

        // Many phones come and go within a minute; the table holds at most
        // its bound, and never drops the one with a link.
        for (std::uint32_t i = 0; i < 3 * ChatAllowances::maxAddresses; ++i)
        {
            const auto address = 0x0a000000 + i;
            allowances.linkOpened (address, (juce::int64) i);
            allowances.take (address, (juce::int64) i);
            allowances.linkClosed (address, (juce::int64) i);
            ASSERT_LE (allowances.size(), ChatAllowances::maxAddresses);
        }

        EXPECT_EQ (drain (allowances, phoneA, 1000), 4) << "the linked phone's allowance was kept";

        allowances.linkClosed (phoneA, 1000);
        EXPECT_EQ (allowances.size(), ChatAllowances::maxAddresses);

        // A minute after phoneA's last link only phoneA's allowance is left
        // of those, and a moment later none.
        allowances.take (phoneB, 1000 + ChatAllowances::keptAfterLastLinkMs - 1);
        EXPECT_EQ (allowances.size(), 2u);
        allowances.take (phoneB, 1000 + ChatAllowances::keptAfterLastLinkMs);
        EXPECT_EQ (allowances.size(), 1u);
    }
}
} // namespace Norvane
