#include "rf/RfNetTestHelpers.h"
#include "rf/SennheiserSSCClient.h"
#include "rf/SscQueries.h"
#include "rf/ThreadSafeClock.h"
#include "support/FakeSscReceiver.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using namespace Testing;

    class SennheiserSSCClientNet : public testing::Test
    {
    protected:
        // Each test relies on the fake's socket, so a failed bind ends the test before any client
        // starts.
        void SetUp() override { ASSERT_TRUE (fake.isBound()); }

        void startClient (int channels = 2)
        {
            client = makeSennheiserSSCClient (fake.getAddress(), channels, fake.getPort());
            client->start();
            // The first datagram is the sign that the worker is running and addressing the fake;
            // it is allowed up to 5 s.
            ASSERT_TRUE (fake.waitForDatagrams (1, 5000));
        }

        std::vector<std::string> queriesReceived() const
        {
            std::vector<std::string> texts;

            // Only the datagram texts are kept; the arrival times stay in fake.received() for the
            // timing check.
            for (const auto& d : fake.received())
                texts.push_back (d.text);

            return texts;
        }

        ThreadSafeClock clock;
        FakeSscReceiver fake { "127.0.0.5" };
        std::unique_ptr<RfTelemetrySource> client;
    };

    TEST_F (SennheiserSSCClientNet, AsksForTransmittersEveryThirdCycleOnly)
    {
        startClient (2);
        // Seeing the device query twice means the second polling cycle has started, and eight
        // datagrams then cover both cycles' expected queries.
        ASSERT_TRUE (fake.waitForQuery (SscQueries::device(), 2, 5000));
        ASSERT_TRUE (fake.waitForDatagrams (8, 5000));

        // The first cycle asks for each channel's transmitter right after that channel; the second
        // cycle asks only for the device and the two channels.
        const std::vector<std::string> expected {
            R"({"device":{"name":null,"identity":{"product":null}}})",
            R"({"rx1":{"rssi":null,"rsqi":null,"frequency":null,"mute":null,"name":null,"divi":null,"warnings":null}})",
            R"({"mates":{"tx1":{"battery":{"gauge":null,"lifetime":null},"type":null}}})",
            R"({"rx2":{"rssi":null,"rsqi":null,"frequency":null,"mute":null,"name":null,"divi":null,"warnings":null}})",
            R"({"mates":{"tx2":{"battery":{"gauge":null,"lifetime":null},"type":null}}})",
            R"({"device":{"name":null,"identity":{"product":null}}})",
            R"({"rx1":{"rssi":null,"rsqi":null,"frequency":null,"mute":null,"name":null,"divi":null,"warnings":null}})",
            R"({"rx2":{"rssi":null,"rsqi":null,"frequency":null,"mute":null,"name":null,"divi":null,"warnings":null}})",
        };

        auto received = queriesReceived();
        // waitForDatagrams has already ensured at least eight, so resize only trims any later
        // queries before the comparison.
        received.resize (expected.size());
        EXPECT_EQ (received, expected);

        const auto all = fake.received();
        // Entry 4 is the first cycle's last query and entry 5 starts the next cycle, so the gap
        // shows the client waited out its receive window, with 50 ms of slack.
        EXPECT_GE (all[5].atMs - all[4].atMs, SennheiserSSCClient::receiveWindowMs - 50);
    }

    TEST_F (SennheiserSSCClientNet, ChannelCountOutsideOneToFourIsLimited)
    {
        // Asking for 0 channels polls 1, and asking for 6 polls 4.
        for (auto [asked, polled] : { std::pair { 0, 1 }, std::pair { 6, 4 } })
        {
            FakeSscReceiver receiver ("127.0.0.5");
            auto limited = makeSennheiserSSCClient (receiver.getAddress(), asked, receiver.getPort());
            limited->start();
            // Waiting for the query of the last allowed channel shows that the client has reached
            // the end of its range; afterwards no query for the next channel may have been sent.
            ASSERT_TRUE (receiver.waitForQuery (SscQueries::channel (polled), 1, 5000));
            limited->stop();

            EXPECT_EQ (limited->getNumChannels(), polled);
            EXPECT_EQ (limited->getLogLines().size(), 1);
            for (const auto& d : receiver.received())
                EXPECT_NE (d.text, SscQueries::channel (polled + 1).toStdString());
        }
    }

    TEST_F (SennheiserSSCClientNet, RepliesBecomeRecordsAndTheDeviceLabel)
    {
        fake.setReply (SscQueries::device(), R"({"device":{"name":"EM 2 Stage","identity":{"product":"EM2"}}})");
        fake.setReply (SscQueries::channel (1), R"({"rx1":{"rssi":-70,"rsqi":95,"frequency":548200,"mute":false,"name":"Lead","divi":1,"warnings":[]}})");
        fake.setReply (SscQueries::transmitter (1), R"({"mates":{"tx1":{"battery":{"gauge":60,"lifetime":240},"type":"SKM"}}})");
        // With the wall clock frozen, the record's lastUpdateMs must equal this exact value.
        clock.freezeWallAt (1'765'600'000'000);
        startClient();

        // Each cycle sends the transmitter query after its channel query, so once txModel shows
        // "SKM" the rx1 reply has been merged as well.
        ASSERT_TRUE (eventually ([&] { return client->getChannel (0).txModel == "SKM"; }));
        const auto r = client->getChannel (0);
        EXPECT_EQ (r.name, "Lead");
        EXPECT_EQ (r.rssiDbm, -70.0f);
        EXPECT_TRUE (r.txPresent);
        // The reply's frequency of 548200 appears divided by 1000 as 548.2 MHz, and this rssi,
        // rsqi and battery gauge map to 5 RF bars and 3 battery bars.
        EXPECT_DOUBLE_EQ (r.frequencyMHz, 548.2);
        EXPECT_EQ (r.rfBars, 5);
        EXPECT_EQ (r.batteryBars, 3);
        EXPECT_EQ (r.batteryMinutes, 240);
        EXPECT_EQ (r.lastUpdateMs, 1'765'600'000'000);
        EXPECT_TRUE (client->isConnected());
        // The label is the reported device name, two spaces, then the receiver's address.
        EXPECT_EQ (client->getDeviceLabel(), "EM 2 Stage  127.0.0.5");

        const auto texts = withoutStamps (client->getLogLines());
        EXPECT_EQ (texts[0], "polling 127.0.0.5:" + juce::String (fake.getPort()) + " (SSC/UDP)");
        EXPECT_TRUE (texts.contains ("<< {\"rx1\":{\"rssi\":-70,\"rsqi\":95,\"frequency\":548200,\"mute\":false,"
                                     "\"name\":\"Lead\",\"divi\":1,\"warnings\":[]}}"));
    }

    TEST_F (SennheiserSSCClientNet, ADeviceNameWithLineBreaksStaysAShortPartOfItsHeading)
    {
        // The name holds CR-LF pairs, bracketed text that looks like a heading, and 2000 more
        // characters, so the label must stay one short line.
        fake.setReply (SscQueries::device(), R"({"device":{"name":"EM 4\r\n== Fake  x   [CONNECTED] ==\r\n)"
                                             + std::string (2000, 'n') + "\"}}");
        startClient();

        // Until the device reply is handled, the label is only the address.
        ASSERT_TRUE (eventually ([&] { return client->getDeviceLabel() != "127.0.0.5"; }));
        // The line breaks appear as the literal characters backslash-r and backslash-n, and the
        // rest is cut and marked "[cut]" before the address.
        EXPECT_EQ (client->getDeviceLabel(), "EM 4\\r\\n== Fake  x   [CONNECTED] [cut]  127.0.0.5");
    }

    TEST_F (SennheiserSSCClientNet, DatagramsFromAnyoneButTheReceiverAreIgnoredAndLoggedOnce)
    {
        startClient();
        const std::string reply = R"({"rx1":{"name":"forged"}})";
        // Two datagrams from the other host must still yield only one log line for that sender.
        ASSERT_GT (fake.sendToClientFrom ("127.0.0.6", fake.getPort(), reply), 0);   // other host, same port
        ASSERT_GT (fake.sendToClientFrom ("127.0.0.6", fake.getPort(), reply), 0);
        // Port 0 lets the fake send from a system-chosen port, which it returns so the expected
        // log line can name it.
        const int otherPort = fake.sendToClientFrom (fake.getAddress(), 0, reply);   // same host, other port
        ASSERT_GT (otherPort, 0);
        ASSERT_TRUE (fake.sendToClient (R"({"rx2":{"name":"genuine"}})"));

        ASSERT_TRUE (eventually ([&] { return client->getChannel (1).name == "genuine"; }));
        // The forged rx1 replies must leave channel 0 untouched, with an empty name and no update
        // stamp.
        EXPECT_EQ (client->getChannel (0).name, "");
        EXPECT_EQ (client->getChannel (0).lastUpdateMs, 0);

        const auto texts = withoutStamps (client->getLogLines());
        const auto fromOtherHost = "!! ignored datagram from 127.0.0.6:" + juce::String (fake.getPort()) + " (not the receiver)";
        const auto fromOtherPort = "!! ignored datagram from 127.0.0.5:" + juce::String (otherPort) + " (not the receiver)";
        EXPECT_EQ (std::count (texts.begin(), texts.end(), fromOtherHost), 1);
        EXPECT_EQ (std::count (texts.begin(), texts.end(), fromOtherPort), 1);
        // The forged payload must not reach the log either, since only the sender is reported.
        EXPECT_FALSE (texts.joinIntoString ("\n").contains ("forged"));
    }

    TEST_F (SennheiserSSCClientNet, MalformedAndOversizedDatagramsAreLoggedAndIgnored)
    {
        startClient();

        // Builds JSON of exactly the given size: the prefix, 'p' padding, then the two closing
        // characters; the size must exceed the prefix length plus 2.
        const auto padded = [] (size_t size)
        {
            std::string json = R"({"rx1":{"name":"big"},"pad":")";
            json += std::string (size - json.size() - 2, 'p');
            return json + "\"}";
        };

        // A truncated object is still logged as received, then rejected as not JSON.
        ASSERT_TRUE (fake.sendToClient ("{\"rx1\":{\"name\":"));
        // One byte over maxReplyBytes, which the log reports as more than 4095 bytes.
        ASSERT_TRUE (fake.sendToClient (padded (SscQueries::maxReplyBytes + 1)));
        // This valid reply is sent last, and the test waits on it as the sign that both bad
        // datagrams have been handled.
        ASSERT_TRUE (fake.sendToClient (R"({"rx2":{"name":"after"}})"));

        ASSERT_TRUE (eventually ([&] { return client->getChannel (1).name == "after"; }));
        // Neither bad datagram may have updated channel 0.
        EXPECT_EQ (client->getChannel (0).lastUpdateMs, 0);

        const auto texts = withoutStamps (client->getLogLines());
        EXPECT_TRUE (texts.contains ("<< {\"rx1\":{\"name\":"));
        EXPECT_TRUE (texts.contains ("!! not JSON - ignored"));
        EXPECT_TRUE (texts.contains ("!! oversized datagram ignored (more than 4095 bytes)"));

        // The largest reply that fits is read, and logged by its first 200 characters, marked as cut.
        const auto largest = padded (SscQueries::maxReplyBytes);
        ASSERT_TRUE (fake.sendToClient (largest));
        ASSERT_TRUE (eventually ([&] { return client->getChannel (0).name == "big"; }));
        EXPECT_TRUE (withoutStamps (client->getLogLines()).contains ("<< " + juce::String (largest.substr (0, 200)) + " [cut]"));
    }

    TEST_F (SennheiserSSCClientNet, LinkGoesDownAfterFiveSilentSecondsAndComesBackWithTheReplies)
    {
        fake.setReply (SscQueries::channel (1), R"({"rx1":{"rssi":-60}})");
        startClient();
        ASSERT_TRUE (eventually ([&] { return client->isConnected(); }));

        fake.setSilent (true);
        // Advancing the clock by the whole connected window makes the link read as down at once,
        // without waiting in real time.
        clock.advance (SennheiserSSCClient::connectedWithinMs);
        EXPECT_FALSE (client->isConnected());

        fake.setSilent (false);
        // After this further second, any refreshed record must carry a stamp at or after
        // refreshedAfter, which rules out the older reply.
        clock.advance (1000);
        const auto refreshedAfter = clock.wallMs();
        // Allows two real receive windows plus 500 ms for the next cycle's reply to arrive.
        ASSERT_TRUE (eventually ([&] { return client->isConnected(); }, 2 * SennheiserSSCClient::receiveWindowMs + 500));
        EXPECT_GE (client->getChannel (0).lastUpdateMs, refreshedAfter);
    }

    TEST_F (SennheiserSSCClientNet, StopEndsTheWorkerWithinOneWaitAndKeepsTheRecords)
    {
        fake.setReply (SscQueries::channel (1), R"({"rx1":{"name":"kept"}})");
        startClient();
        ASSERT_TRUE (eventually ([&] { return client->getChannel (0).name == "kept"; }));

        const auto before = juce::Time::getMillisecondCounterHiRes();
        client->stop();
        // stop must return within a second of real time, which shows the worker does not sit out a
        // full receive window.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 1000.0);

        const auto sent = fake.received().size();
        // Sleeping past a receive window gives a worker that was still alive the chance to send
        // again, so an unchanged count shows none did.
        juce::Thread::sleep (SennheiserSSCClient::receiveWindowMs + 200);
        EXPECT_EQ (fake.received().size(), sent);
        EXPECT_EQ (client->getChannel (0).name, "kept");
    }
}
}
