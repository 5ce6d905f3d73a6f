#include "rf/AxientWireCases.h"
#include "rf/RfNetTestHelpers.h"
#include "rf/ShureAxientClient.h"
#include "rf/ThreadSafeClock.h"
#include "support/FakeAxientReceiver.h"
#include "support/StalledTcpListener.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using namespace Testing;

    class ShureAxientClientNet : public testing::Test
    {
    protected:
        // Every test needs the fake to accept connections, so a failed listen ends the test early.
        void SetUp() override { ASSERT_TRUE (fake.isListening()); }

        juce::StringArray logTexts() const { return withoutStamps (client->getLogLines()); }

        void connectClient (int channels = 4)
        {
            client = std::make_unique<ShureAxientClient> (fake.getAddress(), channels, fake.getPort());
            client->start();
            // "GET 0 ALL" is the last handshake command, so once the fake has it the client has
            // connected and sent the meter rate.
            ASSERT_TRUE (fake.waitForCommand ("GET 0 ALL", 1, 5000));
        }

        // The address and port in the form the client's log lines use.
        juce::String endpoint() const { return fake.getAddress() + ":" + juce::String (fake.getPort()); }

        ThreadSafeClock clock;
        FakeAxientReceiver fake { "127.0.0.3" };
        std::unique_ptr<ShureAxientClient> client;
    };

    TEST_F (ShureAxientClientNet, HandshakeSwitchesOnSamplesThenAsksForEverything)
    {
        connectClient();

        const auto bodies = fake.received();
        ASSERT_GE (bodies.size(), 2u);
        // The meter rate is set before the first full query.
        EXPECT_EQ (bodies[0].body, "SET 0 METER_RATE 100");
        EXPECT_EQ (bodies[1].body, "GET 0 ALL");

        EXPECT_TRUE (client->isConnected());
        const juce::StringArray expected { "[connected " + endpoint() + "]",
                                           ">> < SET 0 METER_RATE 100 >",
                                           ">> < GET 0 ALL >" };
        // A command is logged once it has gone out, so the receiver may have
        // it a moment before the log does.
        ASSERT_TRUE (eventually ([&] { return logTexts().size() >= expected.size(); })) << logTexts().joinIntoString ("\n");
        EXPECT_EQ (logTexts(), expected);
    }

    TEST_F (ShureAxientClientNet, DumpFillsTheRecordsAndTheDeviceLabel)
    {
        // The dump names only channels 1 and 2, and the client is expected to report 2 channels
        // although 4 were asked for.
        fake.setDump ("<REP MODEL {AD4D}><REP 1 CHAN_NAME {Lead Vox}><REP 1 TX_DEVICE_ID {TX-1}><REP 2 TX_BATT_BARS 255>");
        clock.freezeWallAt (1'765'600'000'000);
        connectClient();

        // Waits on channel 0's transmitter being present, which the dump's TX_DEVICE_ID line is
        // expected to set.
        ASSERT_TRUE (eventually ([&] { return client->getChannel (0).txPresent; }));
        EXPECT_EQ (client->getNumChannels(), 2);
        EXPECT_EQ (client->getChannel (0).name, "Lead Vox");
        EXPECT_EQ (client->getChannel (0).lastUpdateMs, 1'765'600'000'000);
        EXPECT_EQ (client->getDeviceLabel(), "AD4D @ 127.0.0.3");
        EXPECT_TRUE (hasLine (client->getLogLines(), "<< < REP 1 CHAN_NAME {Lead Vox} >"));
    }

    TEST_F (ShureAxientClientNet, ProtocolLogLinesAreStampedWithTheLocalTimeOfDay)
    {
        // The final true builds the time in local time, so the stamps read 9:05:07 whatever the
        // machine's zone.
        clock.freezeWallAt (juce::Time (2025, 11, 12, 9, 5, 7, 0, true).toMilliseconds());
        fake.setDump ("<REP 1 CHAN_NAME {A}>");
        connectClient();
        // Four lines: the connect, the two commands sent and the one reply frame.
        ASSERT_TRUE (eventually ([&] { return client->getLogLines().size() >= 4; }));

        const juce::StringArray expected { "9:05:07  [connected " + endpoint() + "]",
                                           "9:05:07  >> < SET 0 METER_RATE 100 >",
                                           "9:05:07  >> < GET 0 ALL >",
                                           "9:05:07  << < REP 1 CHAN_NAME {A} >" };
        EXPECT_EQ (client->getLogLines(), expected);
    }

    TEST_F (ShureAxientClientNet, PollsAgainOnlyOnceThreeSecondsHavePassed)
    {
        clock.freezeWallAt (1'765'600'000'000);
        connectClient();

        // One millisecond short of the interval, no second query may arrive, even after two read
        // waits of real time, which shows polling follows the clock.
        clock.advance (ShureAxientClient::pollIntervalMs - 1);
        EXPECT_FALSE (fake.waitForCommand ("GET 0 ALL", 2, 2 * ShureAxientClient::readWaitMs));

        clock.advance (1);
        EXPECT_TRUE (fake.waitForCommand ("GET 0 ALL", 2, 5000)) << "a loaded machine may be slow to wake the worker";
    }

    TEST_F (ShureAxientClientNet, PeerCloseReconnectsAtOnce)
    {
        connectClient();
        fake.closeConnection();

        // The reconnect must come within half the retry delay, so a peer close skips that delay.
        ASSERT_TRUE (fake.waitForConnections (2, ShureAxientClient::retryDelayMs / 2));
        ASSERT_TRUE (fake.waitForCommand ("GET 0 ALL", 2, 5000));

        const auto texts = logTexts();
        const auto closed = texts.indexOf ("[disconnected - peer closed]");
        ASSERT_GE (closed, 0);
        // The log shows the disconnect, then a fresh connect and a new handshake, in that order.
        EXPECT_EQ (texts[closed + 1], "[connected " + endpoint() + "]");
        EXPECT_EQ (texts[closed + 2], ">> < SET 0 METER_RATE 100 >");
    }

    TEST_F (ShureAxientClientNet, RefusedConnectIsLoggedAndRetriedAfterTwoSeconds)
    {
        fake.refuse();
        client = std::make_unique<ShureAxientClient> (fake.getAddress(), 4, fake.getPort());
        client->start();

        const auto failed = "[connect FAILED " + endpoint() + " - wrong IP / not on control network / port 2202 closed]";
        ASSERT_TRUE (eventually ([&] { return hasLine (client->getLogLines(), failed); }));
        const auto failedAt = juce::Time::getMillisecondCounterHiRes();
        EXPECT_FALSE (client->isConnected());

        ASSERT_TRUE (fake.listenAgain());
        // The fake listens again only after the failure, so the next connection arrives through
        // the timed retry.
        ASSERT_TRUE (fake.waitForConnections (1, ShureAxientClient::retryDelayMs + 1500));
        const auto connectedAt = juce::Time::getMillisecondCounterHiRes();

        // The retry may come at most 100 ms early against the measured gap.
        EXPECT_GE (connectedAt - failedAt, ShureAxientClient::retryDelayMs - 100);
        EXPECT_TRUE (eventually ([&] { return client->isConnected(); }));
    }

    TEST_F (ShureAxientClientNet, StopWhileConnectedEndsPromptlyAndClosesTheLink)
    {
        connectClient();

        const auto before = juce::Time::getMillisecondCounterHiRes();
        client->stop();
        const auto took = juce::Time::getMillisecondCounterHiRes() - before;

        // A prompt stop finishes within stopTimeoutMs and logs no forced-stop line.
        EXPECT_LT (took, ShureAxientClient::stopTimeoutMs);
        EXPECT_FALSE (client->isConnected());
        EXPECT_FALSE (hasLine (client->getLogLines(), "!! worker did not stop in time"));

        // Records and log survive; a new start connects afresh.
        client->start();
        EXPECT_TRUE (fake.waitForConnections (2, 5000));
    }

    TEST_F (ShureAxientClientNet, StopWhileTheConnectHangsNeedsNoForcedKill)
    {
        StalledTcpListener stalled ("127.0.0.4");
        ASSERT_TRUE (stalled.isStalled());

        client = std::make_unique<ShureAxientClient> (stalled.getAddress(), 4, stalled.getPort());
        client->start();
        // The 50 ms give the worker time to enter its connect before stop is called.
        juce::Thread::sleep (50);

        const auto before = juce::Time::getMillisecondCounterHiRes();
        client->stop();
        const auto took = juce::Time::getMillisecondCounterHiRes() - before;

        // The connect looks at the stop between slices instead of running
        // into its whole time-out.
        EXPECT_LT (took, ShureAxientClient::connectTimeoutMs / 2);
        EXPECT_FALSE (client->isConnected());
        // A connect cut short by stop adds no log line at all, unlike a refused connect.
        EXPECT_EQ (client->getLogLines(), juce::StringArray());   // stopped, not failed
    }

    TEST_F (ShureAxientClientNet, AnEndlessFrameIsDroppedWithALogLine)
    {
        connectClient();
        // 9000 bytes after '<' with no '>' exceed the 8192 bytes the client keeps for one frame.
        fake.send ("<" + std::string (9000, 'x'));
        juce::Thread::sleep (50);   // lets the open frame arrive before its end
        fake.send ("><REP 1 CHAN_NAME {after}>");

        // The frame sent after the overflow is still parsed, so the client starts reading again at
        // the next '<'.
        ASSERT_TRUE (eventually ([&] { return client->getChannel (0).name == "after"; }));
        EXPECT_TRUE (hasLine (client->getLogLines(),
                              "!! receive buffer overflow - dropped 8192+ bytes without a closing '>'"));
    }

    //==========================================================================
    // The table of wire cases, sent by the fake after the handshake, whole and
    // in uneven pieces. A frame the client only logs marks the end of a row.
    struct WireRun
    {
        AxientWireCase wire;
        bool inPieces;
    };

    // gtest calls PrintTo to name a parameter in failure messages, here the case name with " in
    // pieces" when it is split.
    void PrintTo (const WireRun& r, std::ostream* os) { *os << r.wire.name << (r.inPieces ? " in pieces" : ""); }

    std::vector<WireRun> wireRuns()
    {
        std::vector<WireRun> runs;

        // Each wire case runs twice, once sent whole and once in pieces.
        for (const auto& c : axientWireCases())
            for (bool pieces : { false, true })
                runs.push_back ({ c, pieces });

        return runs;
    }

    class ShureAxientClientWire : public ShureAxientClientNet,
                                  public testing::WithParamInterface<WireRun> {};

    TEST_P (ShureAxientClientWire, BytesFromTheReceiverBecomeRecordFields)
    {
        const auto& run = GetParam();
        constexpr juce::int64 stamp = 1'765'600'000'000;
        clock.freezeWallAt (stamp);
        connectClient (run.wire.channelCount);

        // The marker is not a report the client uses, so it is only logged; once its log line
        // appears, every byte before it has been processed.
        const std::string marker = "<END OF ROW>";
        const auto bytes = run.wire.bytes + marker;
        std::vector<size_t> cuts;

        // Pieces of 1, 2, 3, ... bytes, so cuts fall all over the frames.
        if (run.inPieces)
            for (size_t at = 1, step = 1; at < bytes.size(); at += ++step % 7 + 1)
                cuts.push_back (at);

        fake.send (bytes, cuts);
        ASSERT_TRUE (eventually ([&] { return hasLine (client->getLogLines(), "<< < END OF ROW >"); }));

        // The case's check gets a channel accessor, the client's channel count and the frozen
        // stamp, and compares the records against the fields it expects.
        run.wire.check ({ [&] (int i) { return client->getChannel (i); }, client->getNumChannels() }, stamp);
    }

    INSTANTIATE_TEST_SUITE_P (Table, ShureAxientClientWire, testing::ValuesIn (wireRuns()),
                              [] (const auto& caseInfo)
                              {
                                  // gtest test names may use only letters, digits and underscores,
                                  // so each case name must already be one and the suffix says how
                                  // it was sent.
                                  return std::string (caseInfo.param.wire.name) + (caseInfo.param.inPieces ? "InPieces" : "Whole");
                              });
}
}
