/*
 * Runs PhoneChannelOwnership from several threads against a fake engine whose hooks count how many
 * calls are inside them at once. If two hook calls ever overlap, the overlap flag is set, so the
 * tests check that ownership runs the listen and read hooks one at a time. They also check that
 * the engine ends on the channel that the latest owner left.
 */
#include <gtest/gtest.h>

#include "phone/PhoneChannelOwnership.h"

#include <atomic>
#include <thread>
#include <vector>

namespace Norvane
{
namespace
{
    /** Stands in for the engine: a phone channel and a ring with one reader. */
    struct FakeEngine
    {
        std::atomic<int> channel { -1 };
        std::atomic<int> inside { 0 };
        std::atomic<bool> overlap { false };

        // ++inside gives the new count, so a value above 1 means another hook call is still
        // running.
        void enter() { if (++inside > 1) overlap.store (true); }
        void leave() { --inside; }

        PhoneChannelOwnership::ListenHook listen()
        {
            // The yield keeps the hook open a little longer, which makes an overlap likelier to
            // show.
            return [this] (int ch) { enter(); channel.store (ch); std::this_thread::yield(); leave(); };
        }

        PhoneChannelOwnership::ReadHook reader()
        {
            return [this] (float*, int n) { enter(); std::this_thread::yield(); leave(); return n; };
        }
    };

    TEST (PhoneChannelOwnershipThreads, RacingPhonesLeaveTheEngineOnTheLastOwnersChannel)
    {
        PhoneChannelOwnership ownership;
        FakeEngine engine;
        constexpr int phones = 6;
        std::vector<std::thread> threads;
        std::vector<int> lastChannel (phones, -1), lastGeneration (phones, 0);

        for (int p = 0; p < phones; ++p)
        {
            threads.emplace_back ([&, p]
            {
                float buffer[32];

                for (int round = 0; round < 300; ++round)
                {
                    // The p * 7 offset gives each thread its own channel sequence, cycling through
                    // 0 to 63.
                    const int channel = (p * 7 + round) % 64;
                    lastGeneration[(size_t) p] = ownership.select (channel, engine.listen());
                    lastChannel[(size_t) p] = channel;
                    ownership.read (lastGeneration[(size_t) p], engine.reader(), buffer, 32);
                }

                // every phone hangs up; only the owner's release may reach the engine
                ownership.release (lastGeneration[(size_t) p], engine.listen());
            });
        }

        for (auto& thread : threads)
            thread.join();

        EXPECT_FALSE (engine.overlap.load());
        // Every thread releases with its last generation, but only the generation of the very last
        // select still owns, so exactly one release should set -1.
        EXPECT_EQ (engine.channel.load(), -1);   // the last owner released on leaving
    }

    TEST (PhoneChannelOwnershipThreads, AnEndingPhoneNeverReleasesAChannelJustTaken)
    {
        // Repeated because the thread order varies. If the release runs first, the engine goes to
        // -1 and then 9; if the select runs first, the stale release must be ignored. Either way
        // the engine ends on 9.
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            PhoneChannelOwnership ownership;
            FakeEngine engine;
            const int oldOwner = ownership.select (3, engine.listen());

            std::thread leaving ([&] { ownership.release (oldOwner, engine.listen()); });
            std::thread taking ([&] { ownership.select (9, engine.listen()); });
            leaving.join();
            taking.join();

            ASSERT_EQ (engine.channel.load(), 9) << "attempt " << attempt;
        }
    }
}
} // namespace Norvane
