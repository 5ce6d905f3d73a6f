/*
 * Runs a client inside an RfSourceSet against a local fake receiver while the test thread reads
 * the set in a tight loop, so the client's worker and the reader use the same telemetry at once.
 * pollFor plays the reader. Each test starts the set, checks that some sample arrived through it,
 * then stops and clears it. The Axient test also forces a reconnect while reading goes on.
 */
#include "rf/RfNetTestHelpers.h"
#include "rf/RfSourceSet.h"
#include "rf/SennheiserSSCClient.h"
#include "rf/ShureAxientClient.h"
#include "rf/SscQueries.h"
#include "support/FakeAxientReceiver.h"
#include "support/FakeSscReceiver.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using namespace Testing;

    /** Reads a source the way the desk's poll does, until `ms` have passed. */
    int pollFor (RfSourceSet& set, int ms)
    {
        // fresh counts every successful read that carries a timestamp, so one channel read on many
        // passes counts many times; callers only check that it is above zero.
        const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
        int fresh = 0;

        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            RfChannelTelemetry r;

            // Four slots are tried on each pass, and a read counts only when lookup succeeds and
            // the record has a non-zero update time.
            for (int g = 0; g < 4; ++g)
                if (set.lookup (g, "", r) && r.lastUpdateMs != 0)
                    ++fresh;

            // The results are thrown away: these calls are made so they run alongside the worker's
            // writes.
            set.rawLog();
            set.getNumConnected();
            juce::Thread::sleep (1);
        }

        return fresh;
    }

    TEST (RfClientThreads, AxientClientWithSamplesFlowingWhileTheDeskReads)
    {
        FakeAxientReceiver fake ("127.0.0.7");
        ASSERT_TRUE (fake.isListening());
        fake.setDump ("<REP MODEL {AD4Q}><REP 1 CHAN_NAME {A}><REP 2 TX_DEVICE_ID {TX2}>");
        fake.setSamples ([]
        {
            return std::string ("<SAMPLE 1 ALL 4 0 0 -20 AB 31 060 15 040><SAMPLE 2 ALL 3 0 0 -30 A 7 030 0 000>");
        });

        RfSourceSet set;
        auto client = std::make_unique<ShureAxientClient> (fake.getAddress(), 2, fake.getPort());
        client->firstChannel = 1;
        set.addSource (std::move (client));
        set.startAll();

        ASSERT_TRUE (fake.waitForCommand ("GET 0 ALL", 1, 2000));
        EXPECT_GT (pollFor (set, 500), 0);

        fake.closeConnection();   // a reconnect while the desk keeps reading
        EXPECT_TRUE (fake.waitForConnections (2, 2000));
        pollFor (set, 200);

        // stopAll comes before clear, so the worker is asked to stop before its source leaves the
        // set.
        set.stopAll();
        set.clear();
    }

    TEST (RfClientThreads, SscClientWithRepliesFlowingWhileTheDeskReads)
    {
        FakeSscReceiver fake ("127.0.0.7");
        ASSERT_TRUE (fake.isBound());
        fake.setReply (SscQueries::device(), R"({"device":{"name":"EM 4"}})");
        fake.setReply (SscQueries::channel (1), R"({"rx1":{"rssi":-60,"name":"one"}})");
        fake.setReply (SscQueries::transmitter (1), R"({"mates":{"tx1":{"battery":{"gauge":40}}}})");

        RfSourceSet set;
        auto client = makeSennheiserSSCClient (fake.getAddress(), 2, fake.getPort());
        client->firstChannel = 1;
        set.addSource (std::move (client));
        set.startAll();

        EXPECT_GT (pollFor (set, 500), 0);

        set.stopAll();
        set.clear();
    }
}
}
