/*
 * Runs UpdateChecks against HeldFetcher, a fetcher that parks each fetch until it is released or
 * cancelled and counts the fetches waiting. The tests destroy UpdateChecks while fetches are in
 * flight or just starting, and require every fetch to end with no outcome delivered. They then
 * release the fetcher and require one outcome per check, with getNumRunning back at 0.
 */
#include "app/UpdateChecks.h"
#include "platform/HttpFetcher.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Norvane
{
namespace
{
    /** Answers every fetch with a version document once released; until then
        a fetch waits, and a cancel ends it the way a real one ends. */
    class HeldFetcher final : public HttpFetcher
    {
    public:
        // Registers a callback that signals cancelled; if registration fails, the fetch is already
        // cancelled and returns nothing. The fetch then polls both events 1 ms at a time and
        // removes the callback before counting itself out. It returns nothing if it was cancelled,
        // and otherwise a document naming 1.2.0.
        std::optional<juce::String> fetchText (const juce::URL&, int, int, Cancellation& cancellation) override
        {
            juce::WaitableEvent cancelled;

            if (! cancellation.setAbort ([&cancelled] { cancelled.signal(); }))
                return std::nullopt;

            ++waiting;

            while (! cancelled.wait (1) && ! released.wait (1)) {}

            cancellation.clearAbort();
            --waiting;

            if (cancellation.isCancelled())
                return std::nullopt;

            return juce::String (R"({"latest": "1.2.0"})");
        }

        std::atomic<int> waiting { 0 };
        // Manual-reset, so once signalled it stays signalled, and every later fetch, including one
        // started after the release, passes straight through.
        juce::WaitableEvent released { true };

    private:
        // Declared last, so it is destroyed first and the override ends before the events and the
        // counter go away.
        HttpFetcher::ScopedOverride installed { *this };
    };

    // Polls about once a millisecond for up to 60000 rounds and then simply returns; callers check
    // the condition themselves afterwards.
    void waitUntil (const std::function<bool()>& condition)
    {
        for (int waited = 0; ! condition() && waited < 60'000; waited += 1)
            juce::Thread::sleep (1);
    }

    TEST (UpdateChecks, GoingAwayCancelsEveryCheckInFlightAndDeliversNothing)
    {
        HeldFetcher fetcher;
        std::atomic<int> delivered { 0 };

        {
            UpdateChecks checks;

            for (int i = 0; i < 8; ++i)
                checks.start (juce::URL ("https://a.example/version.json"), "1.1.0",
                              [&delivered] (const UpdateCheck::Outcome&) { ++delivered; });

            // Only once all 8 fetches are parked does leaving the scope test the cancelling of
            // fetches in flight.
            waitUntil ([&] { return fetcher.waiting == 8; });
            ASSERT_EQ (fetcher.waiting.load(), 8);
            EXPECT_EQ (checks.getNumRunning(), 8);
        }

        // Reading 0 right after the scope means destruction waited until every fetch had left
        // fetchText.
        EXPECT_EQ (fetcher.waiting.load(), 0);
        EXPECT_EQ (delivered.load(), 0);
    }

    TEST (UpdateChecks, GoingAwayRightAfterTheStartStillEndsTheCheck)
    {
        HeldFetcher fetcher;
        std::atomic<int> delivered { 0 };

        // The cancel may come before the fetch has begun, while it begins, or
        // while it waits: each ends it.
        for (int round = 0; round < 50; ++round)
        {
            UpdateChecks checks;
            checks.start (juce::URL ("https://a.example/version.json"), "1.1.0",
                          [&delivered] (const UpdateCheck::Outcome&) { ++delivered; });
        }

        EXPECT_EQ (delivered.load(), 0);
    }

    TEST (UpdateChecks, EachCheckDeliversItsOutcomeOnceAndEndedWorkersAreLetGo)
    {
        HeldFetcher fetcher;
        std::atomic<int> available { 0 };
        UpdateChecks checks;

        const auto start = [&]
        {
            checks.start (juce::URL ("https://a.example/version.json"), "1.1.0",
                          [&available] (const UpdateCheck::Outcome& outcome)
                          {
                              if (outcome.kind == UpdateCheck::Outcome::Kind::available && outcome.info.latest == "1.2.0")
                                  ++available;
                          });
        };

        start();
        start();
        start();
        fetcher.released.signal();

        waitUntil ([&] { return checks.getNumRunning() == 0; });
        EXPECT_EQ (available.load(), 3);

        // The release stays in effect, so this fourth check completes on its own and adds exactly
        // one outcome.
        start();
        waitUntil ([&] { return checks.getNumRunning() == 0; });
        EXPECT_EQ (available.load(), 4);
    }
}
}
