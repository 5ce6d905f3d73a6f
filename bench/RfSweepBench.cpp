/*
 * Times a whole subnet sweep against scripted loopback hosts that all listen on one shared port,
 * with three of them answering with receiver replies. Each iteration times only the
 * scanSubnetForAxient call, reports it as manual time, and afterwards records the sweep's
 * configured limit.
 */
#include "rf/ReceiverDiscovery.h"
#include "support/ScriptedTcpHost.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace Norvane;

    /** One sweep of 127.0.0.0/24: three hosts answer as receivers, the other
        251 refuse at once, as loopback hosts do. The time is the whole
        scanSubnetForAxient call. */
    void sweepOfALoopbackNetwork (benchmark::State& state)
    {
        using Testing::ScriptedTcpHost;

        auto hosts = ScriptedTcpHost::onOnePort ({ { 10, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4Q} >") },
                                                   { 100, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4D} >") },
                                                   { 200, ScriptedTcpHost::answering ("< SAMPLE 1 ALL 4 0 0 -20 AB 31 060 15 040 >") } });

        // An empty result means no port suited all three hosts, so the benchmark stops before
        // timing anything.
        if (hosts.empty())
        {
            state.SkipWithError ("no common port for the fake receivers");
            return;
        }

        // Every host shares this port, so the first one's serves for the sweep.
        const auto port = hosts.front()->getPort();

        for (auto _ : state)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            const auto finds = scanSubnetForAxient ("127.0.0.1", port);
            const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

            // Any other count marks the run as failed.
            if (finds.size() != 3)
                state.SkipWithError ("the sweep did not find the three receivers");

            state.SetIterationTime (seconds);
            state.counters["sweep_s"] = seconds;
        }

        // The expected worst case: the sweep limit plus the last probes' time, in seconds.
        state.counters["bound_s"] = (ReceiverDiscovery::SweepLimits().sweepLimitMs + ReceiverDiscovery::SweepLimits().lastProbesMs) / 1000.0;
    }

    BENCHMARK (sweepOfALoopbackNetwork)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
}
