// A phone listening over real TCP: the desk and the phone each in a network
// namespace of their own, a relay between them that delays and loses frames,
// and the kernel's token bucket for the rate. The desk's kernel sees the
// phone's acknowledgements come back over that path, as it would over a
// venue's Wi-Fi, so what the desk lets queue is measured in real round trips.
// Skipped, and says why, where namespaces cannot be made.

#include "phone/PhoneListenServer.h"
#include "phone/PhoneSocket.h"
#include "phone/WebSocketFrames.h"
#include "platform/BoundedJson.h"
#include "support/FakePhoneDesk.h"
#include "support/NamespaceLink.h"
#include "support/ListeningPlan.h"
#include "support/NetworkNamespaceScope.h"
#include "support/PhoneLinkRecorder.h"
#include "support/PhoneTestClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane
{
namespace
{
    using Testing::FakePhoneDesk;
    using Testing::NamespaceLink;
    using Testing::NetworkNamespaceScope;
    using Testing::PacketRelay;
    using Testing::PhoneLinkRecorder;
    using Testing::PhoneTestClient;
    using Testing::selectingAfterIdling;
    using Testing::steppingDown;
    using Side = NamespaceLink::Side;

    constexpr int listenChannel = 5;
    constexpr juce::int64 settleMs = 3000;         // after the select, before audio counts
    constexpr juce::int64 runMs = 30000;           // after the select
    constexpr double leastStreamBytesPerSecond = 95000.0;   // of the 96,000 the stream carries
    constexpr int mostGaps = 5;
    constexpr double stateEveryMs = 350.0;         // what the phone expects of its labels
    constexpr int pairingWaitMs = 10000;           // a lost segment or two on a long round trip

    // {"msgs":[{..}]}: nothing the desk sends nests deeper.
    constexpr int maxMessageDepth = 3;

    enum class Expect { wholeStream, pagesInTime };

    struct RealLink
    {
        const char* name;
        NamespaceLink::Settings shaping;
        PacketRelay::Settings relay;
        bool longLabels;
        Expect expect;
        Testing::ListeningPlan plan {};
    };

    void PrintTo (const RealLink& row, std::ostream* out) { *out << row.name; }

    NamespaceLink::Shaping near (int kbitPerSecond) { return { kbitPerSecond, NamespaceLink::Place::near, 1000 }; }
    NamespaceLink::Shaping far (int kbitPerSecond, int queueMs) { return { kbitPerSecond, NamespaceLink::Place::far, queueMs }; }
    PacketRelay::Direction lagging (int delayMs, double loss = 0.0) { return { delayMs, loss }; }

    juce::String pageText (int index) { return "Come to the desk (" + juce::String (index + 1) + ")"; }

    /** What the phone got between settleMs and runMs after its select, and
        before that since the select. */
    struct Findings
    {
        double audioBytesPerSecond = 0.0;
        int gaps = 0;
        int gapsJustAfterSelect = 0;
        int foreignSamples = 0;                    // frames of another channel
        double statesReceivedPerSecond = 0.0;
        double stateBytes = 0.0;                   // of the average state received
        double statesBuiltPerSecond = 0.0;
        juce::int64 pageDelayMs[2] { -1, -1 };     // -1: never arrived
        size_t bytesAfterStep = 0;                 // of every message completed from stepCountedFromMs on
    };

    Findings examine (const std::vector<PhoneLinkRecorder::Message>& messages, juce::int64 selectedMs,
                      const juce::int64 (&pagePostedMs)[2], juce::int64 stepCountedFromMs)
    {
        Findings findings;
        const auto from = selectedMs + settleMs;
        const auto to = selectedMs + runMs;
        const auto seconds = (double) (to - from) / 1000.0;
        size_t audioBytes = 0;
        size_t stateBytes = 0;
        int states = 0;
        const PhoneLinkRecorder::Message* previousAudio = nullptr;

        for (const auto& message : messages)
        {
            const auto counted = message.completedMs >= from && message.completedMs < to;
            const auto justAfterSelect = message.completedMs >= selectedMs && message.completedMs < from;

            if (message.completedMs >= stepCountedFromMs && message.completedMs < to)
                findings.bytesAfterStep += message.payloadBytes;

            if (message.opcode == WebSocketFrames::opBinary && message.payloadBytes >= 2)
            {
                if (counted || justAfterSelect)
                {
                    auto& gaps = counted ? findings.gaps : findings.gapsJustAfterSelect;
                    gaps += message.breaksInside;

                    if (previousAudio != nullptr && ! FakePhoneDesk::follows (previousAudio->lastSample, message.firstSample))
                        ++gaps;
                }

                if (counted)
                {
                    audioBytes += message.payloadBytes;

                    if (FakePhoneDesk::channelOf (message.firstSample) != listenChannel)
                        ++findings.foreignSamples;
                }

                previousAudio = &message;
                continue;
            }

            if (message.opcode != WebSocketFrames::opText)
                continue;

            const auto parsed = BoundedJson::parse (juce::String::fromUTF8 (message.text.data(), (int) message.text.size()), maxMessageDepth);
            const auto type = parsed.getProperty ("type", {}).toString();

            if (type == "state" && counted)
            {
                ++states;
                stateBytes += message.payloadBytes;
            }

            if (auto* lines = parsed.getProperty ("msgs", {}).getArray())
                for (const auto& line : *lines)
                    for (int page = 0; page < 2; ++page)
                        if (findings.pageDelayMs[page] < 0 && (bool) line.getProperty ("flash", false)
                            && line.getProperty ("text", {}).toString() == pageText (page))
                            findings.pageDelayMs[page] = message.completedMs - pagePostedMs[page];
        }

        findings.audioBytesPerSecond = (double) audioBytes / seconds;
        findings.statesReceivedPerSecond = states / seconds;
        findings.stateBytes = states > 0 ? (double) stateBytes / states : 0.0;
        return findings;
    }

    class PhoneOnARealLink : public testing::TestWithParam<RealLink>
    {
    protected:
        void SetUp() override
        {
            const auto unavailable = NamespaceLink::unavailableBecause();

            if (unavailable.isNotEmpty())
                GTEST_SKIP() << unavailable.toStdString();

            threadsBefore = threadCount();
        }

        void TearDown() override
        {
            if (threadsBefore == 0)
                return;

            recorder.reset();
            phone.reset();

            if (server != nullptr)
                server->stop();

            server.reset();
            relay.reset();
            const auto names = link != nullptr ? link->namespaceNames() : juce::StringArray();
            link.reset();

            // Every worker a row starts has ended and been joined, and its
            // namespaces are gone, whatever the row found.
            EXPECT_EQ (threadCount(), threadsBefore) << "threads left running";

            for (const auto& name : names)
                EXPECT_FALSE (juce::File (NetworkNamespaceScope::pathOf (name)).exists()) << name;
        }

        static int threadCount()
        {
            return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
        }

        /** Sleeps until that time after the select, or until the link ends. */
        void waitUntil (juce::int64 selectedMs, juce::int64 offsetMs) const
        {
            while (socketClockMs() < selectedMs + offsetMs && ! recorder->linkEnded())
                juce::Thread::sleep ((int) juce::jlimit<juce::int64> (1, 20, selectedMs + offsetMs - socketClockMs()));
        }

        // In the order they must go: the phone before the server, the
        // server before the desk it calls, all before the relay and the link.
        std::unique_ptr<NamespaceLink> link;
        std::unique_ptr<PacketRelay> relay;
        FakePhoneDesk desk;
        std::unique_ptr<PhoneListenServer> server;
        std::unique_ptr<PhoneTestClient> phone;
        std::unique_ptr<PhoneLinkRecorder> recorder;
        int threadsBefore = 0;
    };

    TEST_P (PhoneOnARealLink, HearsTheWholeStreamOrGetsEveryPageWithinThreeSeconds)
    {
        const auto& row = GetParam();
        const auto startedMs = socketClockMs();

        link = std::make_unique<NamespaceLink> (row.shaping);
        ASSERT_TRUE (link->isUp()) << link->failure();
        relay = link->startRelay (row.relay);
        ASSERT_TRUE (relay != nullptr && relay->isRunning()) << (relay != nullptr ? relay->failure() : "");

        if (row.longLabels)
        {
            juce::StringArray labels;

            for (int i = 0; i < 64; ++i)
                labels.add (("Ch " + juce::String (i + 1).paddedLeft ('0', 2) + " stage left wireless vocal spare ").paddedRight ('-', 48));

            desk.setNames (labels);
        }

        // The server's threads start in the desk's namespace, and its
        // listener stays there.
        {
            const NetworkNamespaceScope inDesk (link->namespaceOf (Side::desk));
            ASSERT_TRUE (inDesk.isInside()) << inDesk.failure();

            PhoneServerOptions options;
            options.bindAddress = link->deskAddress();
            server = std::make_unique<PhoneListenServer> (0, std::move (options));
            desk.bind (*server);
            ASSERT_TRUE (server->start());
        }

        {
            const NetworkNamespaceScope inPhone (link->namespaceOf (Side::phone));
            ASSERT_TRUE (inPhone.isInside()) << inPhone.failure();
            phone = std::make_unique<PhoneTestClient> (server->getPort(), juce::String(), 0, link->deskAddress());
        }

        ASSERT_TRUE (phone->isConnected());
        ASSERT_TRUE (phone->upgrade());
        phone->sendText (R"({"type":"auth","code":")" + server->getPairingCode().toStdString() + "\"}");
        ASSERT_TRUE (phone->waitForMessage ("authok", pairingWaitMs).isObject());

        // The recorder reads from now on, states and all; the select goes the
        // other way on the same socket.
        recorder = std::make_unique<PhoneLinkRecorder> (*phone);

        const auto& plan = row.plan;
        const auto stepKbit = (int) (plan.step.bytesPerSecond * 8.0 / 1000.0);

        if (plan.idleMs > 0.0)
            waitUntil (socketClockMs(), (juce::int64) plan.idleMs);

        phone->sendText (R"({"type":"select","i":)" + std::to_string (listenChannel) + "}");
        const auto selectedMs = socketClockMs();

        waitUntil (selectedMs, settleMs);
        const auto statesBefore = desk.labelRequests();
        juce::int64 pagePostedMs[2] { 0, 0 };
        auto stepped = stepKbit == 0;

        for (int page = 0; page < 2; ++page)
        {
            if (! stepped && plan.step.afterSelectMs < plan.pages[page].afterSelectMs)
            {
                waitUntil (selectedMs, (juce::int64) plan.step.afterSelectMs);
                ASSERT_TRUE (link->changeRateTowardPhone (stepKbit)) << link->failure();
                stepped = true;
            }

            waitUntil (selectedMs, (juce::int64) plan.pages[page].afterSelectMs);
            pagePostedMs[page] = socketClockMs();
            server->postChat ("DESK", pageText (page), true);
        }

        waitUntil (selectedMs, runMs);
        const auto statesBuilt = desk.labelRequests() - statesBefore;
        const auto linkEnded = recorder->linkEnded();
        recorder->stop();

        // What the bucket held at the step has gone by then.
        const auto stepCountedFromMs = selectedMs + (juce::int64) plan.step.afterSelectMs + 3000;
        auto findings = examine (recorder->messages(), selectedMs, pagePostedMs, stepCountedFromMs);
        findings.statesBuiltPerSecond = statesBuilt * 1000.0 / (double) (runMs - settleMs);
        const auto wallMs = socketClockMs() - startedMs;

        EXPECT_FALSE (linkEnded) << "the link ended";
        EXPECT_EQ (findings.foreignSamples, 0) << "audio of another channel";

        if (row.expect == Expect::wholeStream)
        {
            EXPECT_GE (findings.audioBytesPerSecond, leastStreamBytesPerSecond);
            EXPECT_LE (findings.gaps, mostGaps);
        }
        else
        {
            // A link that slows keeps what its bucket already queued at the
            // new rate, up to the bucket's queue, on top of what the desk
            // holds: a page waits behind that too.
            const double bucketQueueMs = plan.step.bytesPerSecond > 0.0 ? row.shaping.towardPhone.queueMs : 0.0;

            for (int page = 0; page < 2; ++page)
            {
                EXPECT_GE (findings.pageDelayMs[page], 0) << "page " << page + 1 << " never arrived";
                EXPECT_LE ((double) findings.pageDelayMs[page], plan.pages[page].withinMs + bucketQueueMs) << "page " << page + 1;
            }
        }

        if (plan.mostGapsJustAfterSelect.has_value())
            EXPECT_LE (findings.gapsJustAfterSelect, *plan.mostGapsJustAfterSelect) << "gaps in the first " << settleMs << " ms";

        // A link that did not slow would make the pages' bounds easy.
        if (stepKbit > 0)
        {
            const auto seconds = (double) (selectedMs + runMs - stepCountedFromMs) / 1000.0;
            EXPECT_LE ((double) findings.bytesAfterStep,
                       1.03 * plan.step.bytesPerSecond * seconds + NamespaceLink::bucketBurstBytes + 1514.0)
                << "the link kept its rate";
        }

        // States at most once an interval, and at least half of what the
        // slowest rate of this link carries, up to that pace.
        const auto slowest = stepKbit > 0 ? plan.step.bytesPerSecond : row.shaping.towardPhone.kbitPerSecond * 125.0;
        const auto carried = slowest / std::max (findings.stateBytes, 1.0);
        EXPECT_LE (findings.statesBuiltPerSecond, 1000.0 / stateEveryMs + 1000.0 / (double) (runMs - settleMs));
        // A link that slows holds its states back while what was queued at
        // the step drains.
        if (stepKbit == 0)
            EXPECT_GE (findings.statesReceivedPerSecond, 0.5 * std::min (1000.0 / stateEveryMs, carried)) << "states fall behind";

        RecordProperty ("audioBytesPerSecond", (int) findings.audioBytesPerSecond);
        RecordProperty ("gaps", findings.gaps);
        RecordProperty ("gapsJustAfterSelect", findings.gapsJustAfterSelect);
        RecordProperty ("page1DelayMs", (int) findings.pageDelayMs[0]);
        RecordProperty ("page2DelayMs", (int) findings.pageDelayMs[1]);
        RecordProperty ("statesBuiltPerSecondX10", (int) (findings.statesBuiltPerSecond * 10.0));
        RecordProperty ("statesReceivedPerSecondX10", (int) (findings.statesReceivedPerSecond * 10.0));
        RecordProperty ("wallMs", (int) wallMs);
        RecordProperty ("relay", relay->describe().toStdString());

        std::printf ("[ real link] %s: audio %.0f B/s, %d gaps (%d before), pages after %lld and %lld ms (-1: never), "
                     "states %.2f/s built and %.2f/s received, %.1f s; relay %s\n",
                     row.name, findings.audioBytesPerSecond, findings.gaps, findings.gapsJustAfterSelect, (long long) findings.pageDelayMs[0],
                     (long long) findings.pageDelayMs[1], findings.statesBuiltPerSecond, findings.statesReceivedPerSecond,
                     (double) wallMs / 1000.0, relay->describe().toRawUTF8());
    }

    NamespaceLink::Settings nearBothWays (int kbitPerSecond) { return { near (kbitPerSecond), near (kbitPerSecond) }; }

    // No loss-based TCP carries the stream through random loss at a long
    // round trip (about MSS / RTT x 1.22 / sqrt (loss): 68 kB/s at 3 % and
    // 150 ms), however much the desk queues for it; a sender that models
    // the path (bbr) does. Those rows ask whether the desk's queue lets it.
    NamespaceLink::Settings modellingThePath (NamespaceLink::Settings settings)
    {
        settings.congestionControl = "bbr";
        return settings;
    }

    INSTANTIATE_TEST_SUITE_P (
        Links, PhoneOnARealLink,
        testing::Values (
            // Fast enough for the stream many times over, but far away or lossy.
            RealLink { "Fast150msEachWay", nearBothWays (10000), { lagging (150), lagging (150), 1 }, false, Expect::wholeStream },
            // A phone that idles before it listens starts as one that selected at once.
            selectingAfterIdling (10000.0, RealLink { "Fast150msEachWaySelectingAfterIdling10s", nearBothWays (10000), { lagging (150), lagging (150), 7 },
                                                    false, Expect::wholeStream }),
            RealLink { "Fast100msEachWayLosing1Percent", modellingThePath (nearBothWays (10000)), { lagging (100, 0.01), lagging (100, 0.01), 2 }, false, Expect::wholeStream },
            RealLink { "Fast75msEachWayLosing3Percent", modellingThePath (nearBothWays (10000)), { lagging (75, 0.03), lagging (75, 0.03), 3 }, false, Expect::wholeStream },
            // A congested access point down the path: its queue holds
            // seconds, and the desk learns of it only from what stays
            // unacknowledged.
            RealLink { "FarBottleneck200kbitWith3sQueue", { far (200, 3000), {} }, { lagging (3), lagging (3), 4 }, false, Expect::pagesInTime },
            // Slower than the stream by far; states alone can fill the last one.
            RealLink { "Near64kbit", nearBothWays (64), { lagging (3), lagging (3), 5 }, false, Expect::pagesInTime },
            RealLink { "Near100kbitWithLongLabels", nearBothWays (100), { lagging (3), lagging (3), 6 }, true, Expect::pagesInTime },
            // A fast link that slows while the phone listens, as one walking
            // out of Wi-Fi range: what was queued drains (about 55 KB, 7 s at
            // 64 kbit/s and 2.3 s at 200 kbit/s), and the desk adds little.
            steppingDown ({ 10000.0, 64000 / 8.0 }, { 15000.0, 5000.0 }, { 17000.0, 3000.0 },
                          RealLink { "Near10MbitFallingTo64kbit", nearBothWays (10000), { lagging (0), lagging (0), 8 }, false, Expect::pagesInTime }),
            steppingDown ({ 10000.0, 200000 / 8.0 }, { 11000.0, 2500.0 }, { 17000.0, 3000.0 },
                          RealLink { "Near10MbitFallingTo200kbit", nearBothWays (10000), { lagging (0), lagging (0), 9 }, false, Expect::pagesInTime })),
        [] (const testing::TestParamInfo<RealLink>& row) { return std::string (row.param.name); });
}
} // namespace Norvane
