// The phone server on loopback with the fake desk's sample-counter feed:
// stream integrity, channel switch latency, idle cost and stop time.
#if TAVIX_BENCH_WITH_TEST_SUPPORT

#include <benchmark/benchmark.h>

#include "phone/PhoneListenServer.h"
#include "phone/PhoneSocket.h"
#include "phone/WebSocketFrames.h"
#include "support/FakePhoneDesk.h"
#include "support/PhoneTestClient.h"

#include <sys/resource.h>

namespace Norvane
{
namespace
{
    using Testing::FakePhoneDesk;
    using Testing::PhoneTestClient;

    // Owns a PhoneListenServer bound to loopback and a FakePhoneDesk bound to it. Because the
    // server is declared after the desk, it is destroyed before the desk.
    struct LoopbackServer
    {
        LoopbackServer()
        {
            PhoneServerOptions options;
            options.bindAddress = "127.0.0.1";
            // Constructed with port 0; clients learn the actual port through getPort.
            server = std::make_unique<PhoneListenServer> (0, options);
            // The desk is bound before start, so the server has its feed from its first pass.
            desk.bind (*server);
            server->start();
        }

        std::unique_ptr<PhoneTestClient> pairedPhone (const juce::String& source = "127.0.0.1")
        {
            auto client = std::make_unique<PhoneTestClient> (server->getPort(), source);
            client->connectAndPair (server->getPairingCode());
            return client;
        }

        FakePhoneDesk desk;
        std::unique_ptr<PhoneListenServer> server;
    };

    // Sends the JSON select message, for example {"type":"select","i":6}.
    void select (PhoneTestClient& client, int channel)
    {
        client.sendText (R"({"type":"select","i":)" + std::to_string (channel) + "}");
    }

    // User plus system CPU time of the whole process, in seconds.
    double cpuSeconds()
    {
        rusage usage {};
        ::getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1e-6
             + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1e-6;
    }

    // Samples received against produced over the run (argument: seconds);
    // every break in the counter is a gap or a repeat.
    void BM_PhoneStreamIntegrity (benchmark::State& state)
    {
        for (auto _ : state)
        {
            // A fresh server and phone per iteration keeps every run's counters independent.
            LoopbackServer setup;
            auto phone = setup.pairedPhone();
            select (*phone, 6);

            const auto startMs = socketClockMs();
            const auto endMs = startMs + state.range (0) * 1000;
            std::int64_t received = 0, gaps = 0, repeats = 0;
            // -1 marks that no sample has been seen yet, so the first sample is never counted as a
            // break.
            std::int16_t previous = -1;

            while (socketClockMs() < endMs)
            {
                // Reads with a 100 ms timeout; timeouts and non-binary frames are skipped without
                // touching the counters.
                const auto frame = phone->readFrame (100);

                if (! frame.has_value() || frame->opcode != WebSocketFrames::opBinary)
                    continue;

                for (auto value : PhoneTestClient::samplesOf (*frame))
                {
                    if (previous >= 0 && ! FakePhoneDesk::follows (previous, value))
                        ++(value == previous ? repeats : gaps);

                    previous = value;
                    ++received;
                }
            }

            // The expected count comes from elapsed wall time. For example, 30000 ms times
            // samplesPerMs.
            const auto produced = (socketClockMs() - startMs) * FakePhoneDesk::samplesPerMs;
            state.counters["received"] = (double) received;
            state.counters["produced"] = (double) produced;
            state.counters["received_pct"] = 100.0 * (double) received / (double) produced;
            state.counters["gaps"] = (double) gaps;
            state.counters["repeats"] = (double) repeats;
        }
    }

    // From sending "select" to the first audio frame of the new channel.
    void BM_PhoneSelectToFirstFrame (benchmark::State& state)
    {
        LoopbackServer setup;
        auto phone = setup.pairedPhone();
        double totalMs = 0, worstMs = 0;
        int switches = 0;

        for (auto _ : state)
        {
            // Cycles through channels 1 to 60, so consecutive switches always ask for a different
            // channel.
            const int channel = 1 + switches % 60;
            const auto sentMs = juce::Time::getMillisecondCounterHiRes();
            select (*phone, channel);

            for (;;)
            {
                // Waits at most 1 s per frame; on a timeout the loop ends and that wait is still
                // counted.
                const auto frame = phone->readFrame (1000);

                if (! frame.has_value())
                    break;

                const auto samples = PhoneTestClient::samplesOf (*frame);

                // Frames still queued from the previous channel are read and discarded until one
                // carries the new channel.
                if (frame->opcode == WebSocketFrames::opBinary && ! samples.empty()
                    && FakePhoneDesk::channelOf (samples.front()) == channel)
                    break;
            }

            const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - sentMs;
            // Manual time, so only the select-to-frame span is reported.
            state.SetIterationTime (elapsedMs / 1000.0);
            totalMs += elapsedMs;
            worstMs = juce::jmax (worstMs, elapsedMs);
            ++switches;
        }

        state.counters["mean_ms"] = totalMs / switches;
        state.counters["worst_ms"] = worstMs;
    }

    // Process CPU while 16 paired phones sit idle (they do not read, so the
    // figure is the server's own work: passes, state messages).
    void BM_PhoneIdleCpu16 (benchmark::State& state)
    {
        for (auto _ : state)
        {
            LoopbackServer setup;
            std::vector<std::unique_ptr<PhoneTestClient>> phones;

            for (int i = 0; i < 16; ++i)
                phones.push_back (setup.pairedPhone ("127.0.0." + juce::String (2 + i)));

            const auto cpuStart = cpuSeconds();
            const auto wallStart = socketClockMs();
            // During these 5 s the phones send and read nothing, so the CPU measured is the
            // server's own.
            juce::Thread::sleep (5000);
            const auto cpu = cpuSeconds() - cpuStart;
            const auto wall = (double) (socketClockMs() - wallStart) / 1000.0;

            state.counters["cpu_pct_of_one_core"] = 100.0 * cpu / wall;
        }
    }

    // stop with 32 open connections in every state a peer can hold one in.
    void BM_PhoneStopWith32Connections (benchmark::State& state)
    {
        for (auto _ : state)
        {
            // Building the server and its 32 connections stays outside the timed span.
            state.PauseTiming();
            LoopbackServer setup;
            std::vector<std::unique_ptr<PhoneTestClient>> clients;

            // 16 paired (half of them streaming) and 16 unpaired, the most the server lets in
            for (int i = 0; i < 16; ++i)
            {
                clients.push_back (setup.pairedPhone ("127.0.0." + juce::String (2 + i)));

                // The even-numbered phones select channels 0, 2, …, 14 and so start streaming.
                if (i % 2 == 0)
                    select (*clients.back(), i);
            }

            for (int i = 0; i < 16; ++i)
            {
                clients.push_back (std::make_unique<PhoneTestClient> (setup.server->getPort()));

                // Of the unpaired clients, i = 0, 3, …, 15 (6 clients) upgrade, i = 1, 4, …, 13 (5
                // clients) send only a partial request line, and the other 5 send nothing.
                if (i % 3 == 0)
                    clients.back()->upgrade();
                else if (i % 3 == 1)
                    clients.back()->sendRaw ("GET / HTTP/1.1\r\n");
            }

            // Allows up to 5 s for the server to admit all 32 connections before stop is measured.
            const auto admitDeadline = socketClockMs() + 5000;

            while (setup.server->getActiveConnections() < 32 && socketClockMs() < admitDeadline)
                juce::Thread::sleep (1);

            if (setup.server->getActiveConnections() < 32)
            {
                state.SkipWithError ("the server did not take 32 connections");
                break;
            }

            const auto started = juce::Time::getMillisecondCounterHiRes();
            state.ResumeTiming();
            // Only the stop call falls inside the timed span.
            setup.server->stop();
            state.PauseTiming();
            // Overwritten on each iteration, so the counter shows the last of the five runs.
            state.counters["stop_ms"] = juce::Time::getMillisecondCounterHiRes() - started;
            state.ResumeTiming();
        }
    }
}

// These tests measure over fixed wall-clock spans, so a single iteration gives the figure
// directly.
BENCHMARK (BM_PhoneStreamIntegrity)->Arg (30)->Iterations (1)->Unit (benchmark::kSecond);
// Fifty switches feed the mean and worst counters.
BENCHMARK (BM_PhoneSelectToFirstFrame)->Iterations (50)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PhoneIdleCpu16)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (BM_PhoneStopWith32Connections)->Iterations (5)->Unit (benchmark::kMillisecond);

} // namespace Norvane

#endif
