/*
 * Checks PhoneChannelOwnership on one thread. Each select is expected to return a generation
 * number, and the latest one owns the channel. A read with any other generation returns notOwner
 * without calling the read hook. Only the owner's release reaches the listen hook, and it passes
 * -1.
 */
#include <gtest/gtest.h>

#include "phone/PhoneChannelOwnership.h"

#include <vector>

namespace Norvane
{
namespace
{
    struct HookLog
    {
        std::vector<int> calls;
        int reads = 0;

        // The listen hook records each channel it is given; the reader counts calls and reports
        // all n values as read.
        PhoneChannelOwnership::ListenHook listen() { return [this] (int ch) { calls.push_back (ch); }; }
        PhoneChannelOwnership::ReadHook reader() { return [this] (float*, int n) { ++reads; return n; }; }
    };

    TEST (PhoneChannelOwnership, TheLatestSelectOwnsAndOnlyTheOwnerReleases)
    {
        PhoneChannelOwnership ownership;
        HookLog log;
        float buffer[16];

        const int phoneA = ownership.select (3, log.listen());
        const int phoneB = ownership.select (7, log.listen());

        EXPECT_EQ (ownership.read (phoneA, log.reader(), buffer, 16), PhoneChannelOwnership::notOwner);
        EXPECT_EQ (ownership.read (phoneB, log.reader(), buffer, 16), 16);
        EXPECT_EQ (log.reads, 1);   // the former owner never touched the ring

        // phoneA no longer owns, so its release adds nothing to the calls.
        ownership.release (phoneA, log.listen());   // A leaves: B's channel stays
        EXPECT_EQ (log.calls, (std::vector<int> { 3, 7 }));

        ownership.release (phoneB, log.listen());
        EXPECT_EQ (log.calls, (std::vector<int> { 3, 7, -1 }));
    }

    TEST (PhoneChannelOwnership, ResetStartsTheCountAgain)
    {
        PhoneChannelOwnership ownership;
        HookLog log;
        ownership.select (1, log.listen());
        ownership.select (2, log.listen());

        ownership.reset();

        EXPECT_EQ (ownership.latestGeneration(), 0);
        // After the reset, the first select returns 1, so the count starts at 1.
        EXPECT_EQ (ownership.select (5, log.listen()), 1);
    }
}
} // namespace Norvane
