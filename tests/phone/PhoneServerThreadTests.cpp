/*
 * Runs the phone server under concurrent load and checks that its shared state stays consistent.
 * One test has six paired phones selecting and chatting on their own threads while the test thread
 * posts desk chat and then stops the server. It then checks that desk hook calls never overlapped,
 * that the channel was released, and that stored chat ids are consecutive and within the log
 * limit. The other test lets unpaired links be evicted while phones pair, and shows that a paired
 * phone is never dropped and that the counts return to zero.
 */
#include "support/PhoneServerFixture.h"

#include <atomic>
#include <thread>

namespace Norvane
{
namespace
{
    using Testing::PhoneServerFixture;
    using Testing::PhoneTestClient;

    using PhoneServerThreads = PhoneServerFixture;

    TEST_F (PhoneServerThreads, PhonesRaceToSelectAndChatWhileTheDeskPostsAndStops)
    {
        constexpr int phones = 6;
        std::vector<std::unique_ptr<PhoneTestClient>> clients;

        for (int p = 0; p < phones; ++p)
            clients.push_back (pairedPhone ("127.0.0." + juce::String (2 + p)));

        // A start flag that every thread spins on, so all phones begin at once and the selects
        // really overlap.
        std::atomic<bool> go { false };
        std::vector<std::thread> threads;

        for (int p = 0; p < phones; ++p)
        {
            threads.emplace_back ([&, p]
            {
                while (! go.load())
                    std::this_thread::yield();

                auto& client = *clients[(size_t) p];

                for (int round = 0; round < 40; ++round)
                {
                    // Spreads the picks over the 64 channels; for example phone 5 in round 39
                    // picks (55 + 39) % 64 = 30.
                    select (client, (p * 11 + round) % 64);
                    client.sendText (R"({"type":"chat","text":"round )" + std::to_string (round) + R"(","from":"p"})");
                    // A 2 ms read keeps the phone taking in some frames in every round without
                    // waiting for a reply.
                    client.readFrame (2);
                }

                // Reads until a 20 ms wait brings no frame, usually because stop has closed the
                // link; this keeps each thread alive until the server is gone.
                while (client.readFrame (20).has_value()) {}   // until the server goes
            });
        }

        go.store (true);

        for (int i = 0; i < 40; ++i)
        {
            // Every tenth desk message is posted with the flash flag set (i = 0, 10, 20, 30).
            server->postChat ("DESK", "page " + juce::String (i), i % 10 == 0);
            juce::Thread::sleep (2);
        }

        server->stop();

        for (auto& thread : threads)
            thread.join();

        EXPECT_FALSE (desk.sawOverlappingHookCalls());
        EXPECT_EQ (desk.phoneChannel(), -1);
        EXPECT_EQ (server->getActiveConnections(), 0);
        const auto stored = server->getChatSince (0);
        EXPECT_LE (stored.size(), (size_t) ChatLog::maxMessages);

        // The log may drop its oldest entries once full, but the ids that remain must run on by
        // one without gaps.
        for (size_t i = 1; i < stored.size(); ++i)
            EXPECT_EQ (stored[i].id, stored[i - 1].id + 1);
    }

    TEST_F (PhoneServerThreads, NewcomersEvictWaitingLinksWhilePhonesPairAndTheCountsComeOutRight)
    {
        auto options = loopbackOptions();
        // With room for only two waiting links, the two threads that leave links waiting keep
        // pushing each other out while the pairing threads run.
        options.maxUnpaired = 2;
        server->stop();
        startServer (options);

        std::atomic<bool> go { false };
        std::atomic<int> pairedAndServed { 0 }, pairedButDropped { 0 };
        std::vector<std::thread> threads;

        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back ([&, t]
            {
                while (! go.load())
                    std::this_thread::yield();

                for (int round = 0; round < 15; ++round)
                {
                    // Each thread uses its own address, and the client is destroyed at the end of
                    // each round, which closes its link.
                    auto client = phone ("127.0.0." + juce::String (2 + t));

                    if (t % 2 == 0)
                    {
                        // A phone: once paired, it is never evicted.
                        if (client->upgrade() && client->pair (server->getPairingCode()))
                            ++(client->waitForMessage ("state", 2000).isObject() ? pairedAndServed : pairedButDropped);
                    }
                    else
                    {
                        client->upgrade();   // a waiting link that newcomers push out
                    }
                }
            });
        }

        go.store (true);

        for (auto& thread : threads)
            thread.join();

        EXPECT_GT (pairedAndServed.load(), 0);
        // Zero drops shows an unpaired newcomer never evicts a link that has paired.
        EXPECT_EQ (pairedButDropped.load(), 0);
        EXPECT_TRUE (Testing::eventually ([this] { return server->getActiveConnections() == 0; }, 5000));
        EXPECT_EQ (server->getUnpairedConnections(), 0);
    }
}
} // namespace Norvane
