#include "rf/RfSourceSet.h"
#include "rf/ShureAxientClient.h"
#include "support/BlockingHostLookup.h"
#include "support/FakeAxientReceiver.h"
#include "support/StalledTcpListener.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
    using namespace Norvane;

    constexpr int connectedClients = 8;
    constexpr int hangingClients = 4;

    /** stopAll over Axient clients of which 8 are connected to fake receivers
        and 4 are stuck in a connect to a port that never answers; the time is
        that of the stopAll call alone. Stopping them one after another would
        cost one connect time-out per hanging client. */
    void stopAllWithHangingConnects (benchmark::State& state)
    {
        for (auto _ : state)
        {
            std::vector<std::unique_ptr<Testing::FakeAxientReceiver>> fakes;
            Testing::StalledTcpListener stalled ("127.0.0.60");
            RfSourceSet set;

            for (int i = 0; i < connectedClients; ++i)
            {
                auto& fake = *fakes.emplace_back (std::make_unique<Testing::FakeAxientReceiver> ("127.0.0." + juce::String (61 + i)));
                set.addSource (std::make_unique<ShureAxientClient> (fake.getAddress(), 4, fake.getPort()));
            }

            for (int i = 0; i < hangingClients; ++i)
                set.addSource (std::make_unique<ShureAxientClient> (stalled.getAddress(), 4, stalled.getPort()));

            set.startAll();

            for (auto& fake : fakes)
                if (! fake->waitForCommand ("GET 0 ALL", 1, 3000))
                    state.SkipWithError ("a client did not connect");

            if (! stalled.isStalled())
                state.SkipWithError ("the stalled listener accepted");

            const auto start = juce::Time::getMillisecondCounterHiRes();
            set.stopAll();
            const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

            state.SetIterationTime (seconds);
            state.counters["stopAll_s"] = seconds;
            set.clear();
        }

        state.counters["clients"] = connectedClients + hangingClients;
        state.counters["one_after_another_worst_s"] = hangingClients * ShureAxientClient::connectTimeoutMs / 1000.0;
    }

    BENCHMARK (stopAllWithHangingConnects)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);

    /** stopAll over 8 Axient clients entered by host name whose lookups hang
        for longer than the stop time-out. No worker can be stopped, none may
        be killed: stopAll gives up on them together after one time-out and
        leaves them to end by themselves once their lookups return. */
    void stopAllWithHangingLookups (benchmark::State& state)
    {
        constexpr int clients = 8;

        for (auto _ : state)
        {
            Testing::BlockingHostLookup lookup;
            RfSourceSet set;

            for (int i = 0; i < clients; ++i)
                set.addSource (std::make_unique<ShureAxientClient> ("stage-rack-" + juce::String (i), 4, 1));

            set.startAll();

            if (! lookup.waitForHanging (clients, 3000))
                state.SkipWithError ("the lookups did not start");

            const auto start = juce::Time::getMillisecondCounterHiRes();
            set.stopAll();
            const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

            state.SetIterationTime (seconds);
            state.counters["stopAll_s"] = seconds;
            set.clear();
        }   // the lookups are released here and the workers end

        state.counters["clients"] = clients;
        state.counters["one_timeout_s"] = ShureAxientClient::stopTimeoutMs / 1000.0;
    }

    BENCHMARK (stopAllWithHangingLookups)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (2);
}
