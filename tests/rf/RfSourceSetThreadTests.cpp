/*
 * Checks that the source set can be read from the test thread while every source's worker thread
 * keeps rewriting its own records, label and log. WorkerSource writes only under its own critical
 * section and is read back through the same lock, so the set's lookups, channel numbering, raw log
 * and connection count run against live writers. The test adds two four-channel sources, starts
 * them, queries for 300 ms, then stops and clears the set.
 */
#include "rf/RfSourceSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Norvane
{
namespace
{
    /** A source whose worker thread rewrites its records and log under the
        source's own lock, as the network sources do, and never touches the set. */
    class WorkerSource final : public RfTelemetrySource
    {
    public:
        // firstChannel belongs to the base class, so it is assigned here rather than in an
        // initialiser list.
        explicit WorkerSource (int first) { firstChannel = first; }
        // Joining here matters because destroying a still-joinable std::thread calls
        // std::terminate.
        ~WorkerSource() override { stop(); }

        juce::String getName() const override { return "Worker"; }

        juce::String getDeviceLabel() const override
        {
            const juce::ScopedLock sl (lock);
            return label;
        }

        void start() override
        {
            // A second start while the worker runs does nothing; after stop has joined, the thread
            // is no longer joinable and start can launch a new one.
            if (! worker.joinable())
                worker = std::thread ([this] { run(); });
        }

        void requestStop() override { quit = true; }

        void stop() override
        {
            requestStop();

            if (worker.joinable())
                worker.join();

            // Clearing the flag after the join lets a later start run its loop again instead of
            // returning at once.
            quit = false;
        }

        // Being connected means only that a worker thread exists, so after stopAll the set's
        // connected count must fall to 0.
        bool isConnected() const override { return worker.joinable(); }
        int getNumChannels() const override { return 4; }

        RfChannelTelemetry getChannel (int index) const override
        {
            const juce::ScopedLock sl (lock);
            // An index outside 0..3 gets a default record instead of reading past the array.
            return (index >= 0 && index < 4) ? records[index] : RfChannelTelemetry {};
        }

        juce::StringArray getLogLines() const override
        {
            const juce::ScopedLock sl (lock);
            return log;
        }

    private:
        void run()
        {
            // The loop never sleeps and takes the lock on every pass, so readers contend with it
            // as often as possible.
            for (int n = 0; ! quit; ++n)
            {
                const juce::ScopedLock sl (lock);
                // n % 4 walks the four records in turn; for example, n = 5 writes record 1 as "CH
                // 2" with rfLevelA 5 and lastUpdateMs 5.
                auto& r = records[n % 4];
                r.name = "CH " + juce::String (n % 4 + 1);
                r.rfLevelA = n % 80;
                r.lastUpdateMs = n;
                label = "unit " + juce::String (n);
                log.add ("line " + juce::String (n));

                // The oldest line is dropped each time the log would pass 200 lines, so memory
                // stays bounded however long the loop runs.
                if (log.size() > 200)
                    log.remove (0);
            }
        }

        juce::CriticalSection lock;
        RfChannelTelemetry records[4];
        juce::StringArray log;
        juce::String label;
        // requestStop writes this flag from another thread while run reads it, so it must be
        // atomic.
        std::atomic<bool> quit { false };
        std::thread worker;
    };

    TEST (RfSourceSetThreads, MessageThreadReadsWhileWorkersWrite)
    {
        RfSourceSet set;
        set.addSource (std::make_unique<WorkerSource> (1));
        set.addSource (std::make_unique<WorkerSource> (0));
        set.startAll();

        const auto end = juce::Time::getMillisecondCounterHiRes() + 300;
        int found = 0;

        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            RfChannelTelemetry r;
            // A found count above zero is the only requirement, so either lookup form may miss on
            // any single pass.
            found += set.lookup (2, "", r) ? 1 : 0;
            found += set.lookup (40, "ch 2", r) ? 1 : 0;
            EXPECT_EQ (set.nextFreeChannel(), 5);
            EXPECT_GE (set.rawLog().size(), 4);
            EXPECT_EQ (set.getNumConnected(), 2);
        }

        EXPECT_GT (found, 0);

        set.stopAll();
        EXPECT_EQ (set.getNumConnected(), 0);
        set.clear();
        EXPECT_EQ (set.getNumSources(), 0);
    }
}
}
