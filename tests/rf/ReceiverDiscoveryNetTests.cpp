#include "rf/RfNetTestHelpers.h"
#include "rf/ReceiverAdding.h"
#include "rf/ReceiverDiscovery.h"
#include "rf/ReceiverScan.h"
#include "rf/ShureAxientClient.h"
#include "support/ScriptedTcpHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Norvane
{
namespace
{
    using namespace Testing;
    using Script = ScriptedTcpHost::Script;

    // What hosts on 127.0.0.x answer to the probe, and what it makes of that.
    struct ProbeCase
    {
        const char* name;
        Script script;
        std::string model;   // "" = not listed
    };

    void PrintTo (const ProbeCase& c, std::ostream* os) { *os << c.name; }

    // Sends pieces single '<' characters and then the last text, each step after pauseMs; 4 pieces
    // at 100 ms finish at 500 ms, 12 pieces at 1300 ms.
    Script trickle (int pieces, int pauseMs, std::string last)
    {
        Script script;
        for (int i = 0; i < pieces; ++i)
            script.steps.push_back ({ pauseMs, "<" });
        script.steps.push_back ({ pauseMs, std::move (last) });
        return script;
    }

    std::vector<ProbeCase> probeCases()
    {
        // The cases bound the probe on both sides: an answer at 100 ms counts and one at 350 ms
        // does not; a trickle ending at 500 ms counts and one ending at 1300 ms does not; a model
        // after 3000 filler bytes is read and after 6000 is not.
        return {
            { "ModelInBraces", ScriptedTcpHost::answering ("< REP 0 MODEL {AD4Q} >"), "AD4Q" },
            { "SampleOnly", ScriptedTcpHost::answering ("< SAMPLE 1 ALL 4 0 0 -20 AB 31 060 15 040 >"), "Axient Digital" },
            { "OtherRepOnly", ScriptedTcpHost::answering ("< REP 1 CHAN_NAME {Lead Vox} >"), "Axient Digital" },
            { "SomethingElse", { { { 0, "HTTP/1.1 400 Bad Request\r\n\r\n" } }, true }, "" },
            { "Silence", Script {}, "" },
            { "AnswerWithinTheQuietTime", { { { 100, "< REP 0 MODEL {AD4D} >" } }, false }, "AD4D" },
            { "AnswerAfterTheQuietTime", { { { 350, "< REP 0 MODEL {AD4D} >" } }, false }, "" },
            { "TrickleIntoTheReadLimit", trickle (12, 100, "< REP 0 MODEL {AD4Q} >"), "" },
            { "TrickleWithinTheReadLimit", trickle (4, 100, "< REP 0 MODEL {AD4Q} >"), "AD4Q" },
            { "ModelBeyondTheTextLimit", ScriptedTcpHost::answering (std::string (6000, '.') + "< REP 0 MODEL {AD4Q} >"), "" },
            { "ModelWithinTheTextLimit", ScriptedTcpHost::answering (std::string (3000, '.') + "< REP 0 MODEL {AD4Q} >"), "AD4Q" },
            { "ClosesAfterASample", { { { 0, "< SAMPLE 2 ALL >" } }, true }, "Axient Digital" },
            // Whatever the bytes, the menu gets a short visible name.
            { "OverlongCloseIsNoClose", ScriptedTcpHost::answering ("< REP 0 MODEL {AD\xc0\xbe" "4Q} >"), "AD??4Q" },
            { "StrayContinuationByteFirst", ScriptedTcpHost::answering ("\x80< REP 0 MODEL {AD4Q} >"), "AD4Q" },
            { "ControlCharacters", ScriptedTcpHost::answering ("< REP 0 MODEL {\x1b[2J" "AD4Q\x07} >"), "[2JAD4Q" },
            { "TwoThousandCharacterModel", ScriptedTcpHost::answering ("< REP 0 MODEL {" + std::string (2000, 'W') + "} >"),
              std::string (ReceiverDiscovery::maxModelChars, 'W') },
        };
    }

    class Probe : public testing::TestWithParam<ProbeCase> {};

    TEST_P (Probe, ListsOnlyReceiversAndTakesTheirModel)
    {
        ScriptedTcpHost host ("127.0.0.31", 0, GetParam().script);
        ASSERT_TRUE (host.isListening());

        // Each probe makes exactly one connection to the host, whatever the host answers.
        EXPECT_EQ (probeAxientModel (host.getAddress(), host.getPort()), juce::String (GetParam().model));
        EXPECT_EQ (host.connectionCount(), 1);
    }

    INSTANTIATE_TEST_SUITE_P (Table, Probe, testing::ValuesIn (probeCases()),
                              [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

    TEST (ProbeRefusal, ARefusingHostOrAHostNameIsNotListed)
    {
        ScriptedTcpHost host ("127.0.0.32", 0, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4Q} >"));
        ASSERT_TRUE (host.isListening());

        EXPECT_EQ (probeAxientModel ("127.0.0.33", host.getPort()), "") << "nothing listens there";
        EXPECT_EQ (probeAxientModel ("localhost", host.getPort()), "") << "names are never looked up";
        // Zero connections shows both calls gave up without reaching this host.
        EXPECT_EQ (host.connectionCount(), 0);
    }

    //==========================================================================
    // A few hosts of 127.0.0.0/24 on one port: receivers, other services and
    // a silent one; every other host refuses.
    class Sweep : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Hosts 5, 9 and 254 answer like receivers, host 20 sends a foreign greeting and
            // closes, host 21 accepts and stays silent; onOnePort returns nothing if they cannot
            // share a port.
            hosts = ScriptedTcpHost::onOnePort ({
                { 5, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4Q} >< REP 1 CHAN_NAME {A} >") },
                { 9, ScriptedTcpHost::answering ("< SAMPLE 1 ALL 4 0 0 -20 AB 31 060 15 040 >") },
                { 20, { { { 0, "SSH-2.0-OpenSSH_9.6\r\n" } }, true } },
                { 21, Script {} },
                { 254, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4D} >") },
            });
            ASSERT_FALSE (hosts.empty()) << "no common port for the fake hosts";
            // All hosts share this port, so one sweep on it reaches every one of them.
            port = hosts.front()->getPort();
        }

        static juce::StringArray sorted (const juce::Array<DiscoveredReceiver>& finds)
        {
            juce::StringArray lines;
            for (const auto& f : finds)
                lines.add (f.ip + " " + f.model);
            lines.sort (false);
            return lines;
        }

        ScriptedTcpHost& host (int number)
        {
            for (auto& h : hosts)
                if (h->getAddress() == "127.0.0." + juce::String (number))
                    return *h;
            // Throwing turns a mistyped host number into a failed test instead of a bad reference.
            throw std::logic_error ("no such host");
        }

        std::vector<std::unique_ptr<ScriptedTcpHost>> hosts;
        int port = 0;
    };

    const juce::StringArray expectedFinds { "127.0.0.254 AD4D", "127.0.0.5 AD4Q", "127.0.0.9 Axient Digital" };

    TEST_F (Sweep, FindsTheReceiversOfTheNetworkAndNothingElse)
    {
        // The scanning address, .77, is not a host itself; sweeping its network probes each of the
        // five hosts once and returns only the three receivers.
        EXPECT_EQ (sorted (scanSubnetForAxient ("127.0.0.77", port)), expectedFinds);

        for (int number : { 5, 9, 20, 21, 254 })
            EXPECT_EQ (host (number).connectionCount(), 1) << number;
    }

    TEST_F (Sweep, TwoAddressesOfOneNetworkListEachReceiverOnce)
    {
        // Both valid addresses are in one network, so it is swept twice and the malformed address
        // adds nothing; the finds are merged so each receiver appears once.
        const auto finds = scanSubnetsForAxient ({ "127.0.0.1", "not.an.address", "127.0.0.200" }, port);

        EXPECT_EQ (sorted (finds), expectedFinds);
        EXPECT_EQ (host (5).connectionCount(), 2) << "swept twice, listed once";
    }

    TEST_F (Sweep, HostsNotProbedWithinTheSweepLimitAreDropped)
    {
        // Two probe threads held up by the silent host and slow answers: the
        // limit passes long before they get near the end of the network.
        ReceiverDiscovery::SweepLimits limits;
        limits.probeThreads = 2;
        limits.sweepLimitMs = 150;

        // Hosts 1 to 4 accept and never answer, holding both probe threads early in the sweep,
        // while host 250 sits where the sweep would reach it only after them.
        auto slow = ScriptedTcpHost::onOnePort ({ { 1, Script {} }, { 2, Script {} }, { 3, Script {} }, { 4, Script {} } });
        ASSERT_FALSE (slow.empty());
        const auto slowPort = slow.front()->getPort();
        auto late = std::make_unique<ScriptedTcpHost> ("127.0.0.250", slowPort, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4Q} >"));
        ASSERT_TRUE (late->isListening());

        // The result is empty and host 250 was never contacted, so hosts not reached within 150 ms
        // are dropped, not probed late.
        EXPECT_TRUE (scanSubnetForAxient ("127.0.0.1", slowPort, {}, limits).isEmpty());
        EXPECT_EQ (late->connectionCount(), 0);
    }

    TEST_F (Sweep, AddAllPutsTheFindsOnConsecutiveChannelsAfterWhatIsThere)
    {
        RfSourceSet set;
        juce::Array<DiscoveredReceiver> finds;
        for (const auto& [ip, model] : { std::pair { "127.0.0.5", "AD4D" }, { "127.0.0.9", "AD4Q" }, { "127.0.0.254", "AD4D" } })
            finds.add ({ ip, model });

        // Channels follow each find's model, two for an AD4D and four for an AD4Q, handed out in
        // list order from the set's next free channel.
        ReceiverAdding::addAllFound (set, finds, port);

        EXPECT_EQ (set.getNumSources(), 3);
        EXPECT_EQ (set.nextFreeChannel(), 9);   // 1-2, 3-6, 7-8

        // The heading's device label turns into the model once the receiver
        // has answered, which may already have happened.
        const auto headings = set.rawLog();
        // Only the start and the address are matched, because the label part may already have
        // changed to the model.
        EXPECT_TRUE (std::any_of (headings.begin(), headings.end(), [] (const juce::String& line)
        {
            return line.startsWith ("== Shure Axient Digital  ") && line.contains (" @ 127.0.0.5   [");
        })) << headings.joinIntoString ("\n");
        // Connections to hosts 5 and 254 show the sources were started as well as added.
        EXPECT_TRUE (eventually ([&] { return host (5).connectionCount() >= 1 && host (254).connectionCount() >= 1; }))
            << "started at once";

        // Stops the started sources before the hosts go away.
        set.stopAll();
    }

    //==========================================================================
    TEST_F (Sweep, AScanHandsItsFindsToTheMessageThread)
    {
        ManualDelayedCalls calls;
        std::vector<juce::Array<DiscoveredReceiver>> delivered;

        // The sweep runs on a worker that posts its result as one delayed call; the callback must
        // not run before that call does.
        ReceiverScan scan ({ "127.0.0.1" }, port, [&] (const auto& finds) { delivered.push_back (finds); });
        // Allows up to 15 s for the sweep to finish and post its call.
        ASSERT_TRUE (eventually ([&] { return calls.size() == 1; }, 15000));
        EXPECT_TRUE (delivered.empty()) << "only through the posted call";
        EXPECT_FALSE (scan.isDone());

        // Running the posted call is what delivers the finds and marks the scan done.
        calls.runAll();
        ASSERT_EQ (delivered.size(), 1u);
        EXPECT_EQ (sorted (delivered[0]), expectedFinds);
        EXPECT_TRUE (scan.isDone());
    }

    TEST_F (Sweep, ACancelledScanDeliversNothingEvenWhenItsCallIsAlreadyPosted)
    {
        ManualDelayedCalls calls;
        int delivered = 0;

        ReceiverScan scan ({ "127.0.0.1" }, port, [&] (const auto&) { ++delivered; });
        ASSERT_TRUE (eventually ([&] { return calls.size() == 1; }, 15000));

        // Cancelling after the call is posted still blocks delivery when that call runs, and still
        // marks the scan done.
        scan.cancel();
        calls.runAll();
        EXPECT_EQ (delivered, 0);
        EXPECT_TRUE (scan.isDone());
    }

    TEST (ReceiverScanCancel, DestroyingARunningScanEndsItsSweepAndDeliversNothing)
    {
        ManualDelayedCalls calls;
        ReceiverDiscovery::SweepLimits limits;
        limits.probeThreads = 2;   // held up by silent hosts for seconds

        auto silent = ScriptedTcpHost::onOnePort ({ { 1, Script {} }, { 2, Script {} }, { 3, Script {} }, { 4, Script {} } });
        ASSERT_FALSE (silent.empty());

        int delivered = 0;
        auto scan = std::make_unique<ReceiverScan> (juce::StringArray { "127.0.0.1" }, silent.front()->getPort(),
                                                    [&] (const auto&) { ++delivered; }, limits);
        // Waits until the first silent host holds a probe, so the sweep is under way when the scan
        // is destroyed.
        ASSERT_TRUE (eventually ([&] { return silent[0]->connectionCount() == 1; }));

        scan.reset();   // cancels and waits for its worker, within its bound
        // No call was posted, so the destroyed sweep ended without a result.
        EXPECT_EQ (calls.size(), 0u);
        calls.runAll();
        EXPECT_EQ (delivered, 0);
    }
}
}
