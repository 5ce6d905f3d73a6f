#include "rf/RfNetTestHelpers.h"
#include "rf/RfSourceSet.h"
#include "rf/SennheiserSSCClient.h"
#include "rf/ShureAxientClient.h"
#include "support/BlockingHostLookup.h"
#include "rf/ReceiverScan.h"
#include "support/FakeAxientReceiver.h"
#include "support/ScriptedTcpHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using namespace Testing;

    // A receiver entered by host name whose lookup hangs longer than the stop
    // time-out. Killing the worker would abort the whole program; instead the
    // stop gives up waiting within its bound and the worker, left behind,
    // ends by itself on state it shares with nobody once the lookup returns.
    // "localhost" keeps a lookup that got past the stand-in on this machine.
    struct HangingKind
    {
        const char* name;
        std::function<std::unique_ptr<RfTelemetrySource>()> make;
        int stopTimeoutMs;
    };

    void PrintTo (const HangingKind& k, std::ostream* os) { *os << k.name; }

    class HangingLookup : public testing::TestWithParam<HangingKind> {};

    TEST_P (HangingLookup, StopGivesUpWithinItsBoundAndTheWorkerEndsOnceTheLookupReturns)
    {
        BlockingHostLookup lookup;
        auto client = GetParam().make();
        client->start();
        ASSERT_TRUE (lookup.waitForHanging (1, 2000));

        const auto before = juce::Time::getMillisecondCounterHiRes();
        client->stop();
        const auto took = juce::Time::getMillisecondCounterHiRes() - before;

        EXPECT_GE (took, GetParam().stopTimeoutMs - 50);
        EXPECT_LT (took, 2 * GetParam().stopTimeoutMs);
        EXPECT_FALSE (client->isConnected());
        EXPECT_TRUE (hasLine (client->getLogLines(), "!! worker did not stop in time"));

        // The client goes while its worker still hangs; the worker outlives it.
        client.reset();
        EXPECT_EQ (lookup.hanging(), 1);

        lookup.release();
        EXPECT_TRUE (eventually ([&] { return lookup.hanging() == 0; }));
    }

    TEST_P (HangingLookup, ARestartWhileTheOldWorkerHangsRunsANewOne)
    {
        BlockingHostLookup lookup;
        auto client = GetParam().make();
        client->start();
        ASSERT_TRUE (lookup.waitForHanging (1, 2000));

        client->requestStop();
        client->start();
        EXPECT_TRUE (lookup.waitForHanging (2, 2000)) << "the stopped worker counts as gone";

        lookup.release();
        EXPECT_TRUE (eventually ([&] { return lookup.hanging() == 0; }));
        client.reset();
    }

    INSTANTIATE_TEST_SUITE_P (Clients, HangingLookup, testing::Values (
        HangingKind { "Axient", [] { return std::unique_ptr<RfTelemetrySource> (std::make_unique<ShureAxientClient> ("localhost", 4, 1)); },
                      ShureAxientClient::stopTimeoutMs },
        HangingKind { "Ssc", [] { return makeSennheiserSSCClient ("localhost", 2, 1); },
                      SennheiserSSCClient::stopTimeoutMs }),
        [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

    TEST (HangingLookupSet, StopAllAndClearWaitOneTimeOutForAllHangingClientsTogether)
    {
        FakeAxientReceiver fake ("127.0.0.9");
        ASSERT_TRUE (fake.isListening());

        BlockingHostLookup lookup;
        RfSourceSet set;

        constexpr int hanging = 4;
        for (int i = 0; i < hanging; ++i)
            set.addSource (std::make_unique<ShureAxientClient> ("localhost", 4, 1));

        set.startAll();
        ASSERT_TRUE (lookup.waitForHanging (hanging, 2000));

        const auto before = juce::Time::getMillisecondCounterHiRes();
        set.stopAll();
        set.clear();
        const auto took = juce::Time::getMillisecondCounterHiRes() - before;

        // One after another this would be one time-out per client.
        EXPECT_LT (took, 2 * ShureAxientClient::stopTimeoutMs);
        EXPECT_EQ (set.getNumSources(), 0);
        EXPECT_EQ (lookup.hanging(), hanging);

        // A client added afterwards works although the old workers still hang.
        lookup.release();
        set.addSource (std::make_unique<ShureAxientClient> (fake.getAddress(), 4, fake.getPort()));
        set.startAll();
        EXPECT_TRUE (fake.waitForCommand ("GET 0 ALL", 1, 3000));
        set.stopAll();
        EXPECT_TRUE (eventually ([&] { return lookup.hanging() == 0; }));
    }

    // "Disconnect all receivers" and quitting while every look-up hangs: the
    // set waits for the longest bound among its kinds of client, never their sum.
    struct HangingSetCase
    {
        const char* name;
        bool withSsc;
        int boundMs;
    };

    void PrintTo (const HangingSetCase& c, std::ostream* os) { *os << c.name; }

    class HangingLookupStopAll : public testing::TestWithParam<HangingSetCase> {};

    TEST_P (HangingLookupStopAll, KeepsTheBoundOfItsSlowestKind)
    {
        BlockingHostLookup lookup;
        RfSourceSet set;

        set.addSource (std::make_unique<ShureAxientClient> ("localhost", 4, 1));
        set.addSource (std::make_unique<ShureAxientClient> ("localhost", 2, 1));

        if (GetParam().withSsc)
            set.addSource (makeSennheiserSSCClient ("localhost", 2, 1));

        const int clients = set.getNumSources();
        set.startAll();
        ASSERT_TRUE (lookup.waitForHanging (clients, 2000));

        const auto before = juce::Time::getMillisecondCounterHiRes();
        set.stopAll();
        const auto took = juce::Time::getMillisecondCounterHiRes() - before;

        EXPECT_GE (took, GetParam().boundMs - 50);
        EXPECT_LT (took, GetParam().boundMs + 1000);   // the next kind's bound lies 1000 ms further
        EXPECT_EQ (lookup.hanging(), clients) << "nothing is killed";

        set.clear();
        lookup.release();
        EXPECT_TRUE (eventually ([&] { return lookup.hanging() == 0; }));
    }

    INSTANTIATE_TEST_SUITE_P (Sets, HangingLookupStopAll, testing::Values (
        HangingSetCase { "AxientOnly", false, 3000 },
        HangingSetCase { "WithSsc", true, 4000 }),
        [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

    // The scan's worker, its probe threads and the message thread share the
    // sweep's state; one scan runs to the end while another is cancelled.
    TEST (ReceiverScanThreads, OneScanDeliversWhileAnotherIsCancelledMidway)
    {
        using Script = ScriptedTcpHost::Script;
        auto hosts = ScriptedTcpHost::onOnePort ({ { 5, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4Q} >") },
                                                   { 6, Script {} }, { 7, Script {} } });
        ASSERT_FALSE (hosts.empty());
        const auto port = hosts.front()->getPort();

        ManualDelayedCalls calls;
        juce::Array<DiscoveredReceiver> delivered;
        int cancelledDeliveries = 0;

        ReceiverScan finishing ({ "127.0.0.1", "127.0.0.2" }, port, [&] (const auto& finds) { delivered = finds; });
        ReceiverScan cancelled ({ "127.0.0.1" }, port, [&] (const auto&) { ++cancelledDeliveries; });

        ASSERT_TRUE (eventually ([&] { return hosts[1]->connectionCount() >= 1; }));
        cancelled.cancel();
        EXPECT_TRUE (cancelled.waitUntilFinished (ReceiverScan::cancelWaitMs));

        ASSERT_TRUE (eventually ([&] { return finishing.isDone() || calls.size() >= 1; }, 15000));
        ASSERT_TRUE (eventually ([&] { calls.runAll(); return finishing.isDone(); }, 5000));

        ASSERT_EQ (delivered.size(), 1);
        EXPECT_EQ (delivered[0].ip, "127.0.0.5");
        EXPECT_EQ (delivered[0].model, "AD4Q");
        EXPECT_EQ (cancelledDeliveries, 0);
    }
}
}
