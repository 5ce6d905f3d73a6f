#include "phone/WebSocketFrames.h"
#include "support/PhoneServerFixture.h"

#include <functional>
#include <thread>

namespace Norvane
{
namespace
{
    using Testing::PhoneServerFixture;
    using Testing::PhoneTestClient;

    /** A paired phone streams channel 4 from 127.0.0.9 while other peers
        misbehave; whatever they do, it must keep streaming. */
    class HostilePeers : public PhoneServerFixture
    {
    protected:
        void SetUp() override
        {
            // Silent peers must outlast the test, however slowly a loaded
            // machine opens a crowd of them, instead of timing out midway.
            auto options = loopbackOptions();
            options.requestDeadlineMs = 20000;
            startServer (options);

            // The ASSERT in SetUp stops the test if the listener is not streaming, so every case
            // can take a working stream as its baseline.
            listener = pairedPhone ("127.0.0.9");
            select (*listener, 4);
            ASSERT_TRUE (streamsChannel (*listener, 4));
        }

        // Opens a link and completes the upgrade without pairing; it uses EXPECT because gtest's
        // ASSERT macros can only be used in functions that return void.
        std::unique_ptr<PhoneTestClient> upgradedPhone (const juce::String& source = "127.0.0.20")
        {
            auto client = phone (source);
            EXPECT_TRUE (client->upgrade());
            return client;
        }

        std::unique_ptr<PhoneTestClient> listener;
    };

    // Declared ahead because AbuseCase's std::function takes a PeerAbuse&, while PeerAbuse's
    // WithParamInterface needs AbuseCase to be complete.
    class PeerAbuse;

    struct AbuseCase
    {
        const char* name;
        std::function<void (PeerAbuse&)> abuse;
    };

    // The using declarations make the fixture's protected members public, so the case lambdas,
    // which are not members, can call them through the test reference.
    class PeerAbuse : public HostilePeers,
                      public testing::WithParamInterface<AbuseCase>
    {
    public:
        using HostilePeers::pairedPhone;
        using HostilePeers::phone;
        using HostilePeers::server;
        using HostilePeers::upgradedPhone;
    };

    TEST_P (PeerAbuse, PairedPhoneKeepsStreaming)
    {
        GetParam().abuse (*this);

        // Drains one frame that may have queued while the abuse ran, before checking that
        // streaming goes on.
        listener->readFrame (10);   // whatever queued meanwhile is fine; the stream must go on
        EXPECT_TRUE (streamsChannel (*listener, 4));
        EXPECT_TRUE (server->isRunning());
    }

    void expectClosed (PhoneTestClient& client)
    {
        EXPECT_TRUE (client.closedByServer (5000));
    }

    // The last argument names each instance after its case, so a failure report shows which abuse
    // broke the stream.
    INSTANTIATE_TEST_SUITE_P (Abuse, PeerAbuse, testing::Values (
        AbuseCase { "DeepJsonBeforePairing", [] (PeerAbuse& test)
        {
            auto peer = test.upgradedPhone();
            // 100000 opening brackets from an unpaired peer are expected to end the link, unlike
            // the 1000 in the next case.
            peer->sendText (std::string (100000, '['));
            expectClosed (*peer);
        } },
        AbuseCase { "SmallDeepJsonBeforePairing", [] (PeerAbuse& test)
        {
            auto peer = test.upgradedPhone();
            peer->sendText (std::string (1000, '['));   // under the size limit: ignored, not parsed
            // After the ignored junk, the same link must still be able to authenticate with the
            // real code.
            peer->sendText (R"({"type":"auth","code":")" + test.server->getPairingCode().toStdString() + "\"}");
            EXPECT_TRUE (peer->waitForMessage ("authok", 5000).isObject());
        } },
        AbuseCase { "DeepJsonAfterPairing", [] (PeerAbuse& test)
        {
            auto peer = test.pairedPhone ("127.0.0.21");
            std::string closers;

            // Builds 400000 characters of repeated "[-]," entries, which closes nothing and nests
            // nothing.
            for (int i = 0; i < 100000; ++i)
                closers += "[-],";

            for (const auto& deep : { std::string (100000, '['),
                                      std::string (100000, '{'),
                                      "['\"'," + std::string (100000, '['),   // a single-quoted string hid them
                                      "[-\"," + std::string (100000, '['),    // so did a quote after a minus
                                      closers })
                peer->sendText (deep);

            // All five texts come from a paired peer; a state message afterwards shows that its
            // link stayed open.
            EXPECT_TRUE (peer->waitForMessage ("state", 5000).isObject());   // ignored; the link goes on
        } },
        AbuseCase { "MegabyteTextBeforePairing", [] (PeerAbuse& test)
        {
            auto peer = test.upgradedPhone();
            // The megabyte is sent on another thread, so the wait for the close can run while the
            // data is still going out; the join must come before the lambda returns, because the
            // thread holds peer by reference.
            std::thread sending ([&] { peer->sendText (std::string (1u << 20, 'a')); });
            expectClosed (*peer);
            sending.join();
        } },
        AbuseCase { "FrameOverTheLimit", [] (PeerAbuse& test)
        {
            auto peer = test.pairedPhone ("127.0.0.21");
            // By the WebSocket framing rules, 0x82 is a final binary frame and 0xff sets the mask
            // bit with length code 127, so eight length bytes follow; 0x80 and seven zeros give a
            // length whose top bit is set.
            peer->sendRaw ("\x82\xff\x80\x00\x00\x00\x00\x00\x00\x00");   // 64-bit length, top bit set
            expectClosed (*peer);
        } },
        AbuseCase { "InvalidUtf8", [] (PeerAbuse& test)
        {
            auto peer = test.pairedPhone ("127.0.0.21");
            // The byte 0xC3 begins a two-byte UTF-8 sequence, but '(' is not a continuation byte;
            // no chat message may be kept from it.
            peer->sendText ("{\"type\":\"chat\",\"text\":\"\xc3(\"}");
            expectClosed (*peer);
            EXPECT_TRUE (test.server->getChatSince (0).empty());
        } },
        AbuseCase { "ReservedOpcodesAndStrayFrames", [] (PeerAbuse& test)
        {
            auto peer = test.pairedPhone ("127.0.0.21");

            // Sends a continuation frame with no start, a binary frame, a pong and reserved
            // opcodes 3, 7, 11 and 15. Then a JSON array and an unknown type follow; the state
            // reply shows the link survived all of them.
            for (int opcode : { 0, 2, 3, 7, 10, 11, 15 })
                peer->sendFrame (opcode, "junk", opcode % 2 == 0);

            peer->sendText ("[1,2]");
            peer->sendText (R"({"type":"nonsense"})");
            EXPECT_TRUE (peer->waitForMessage ("state", 5000).isObject());
        } },
        AbuseCase { "StuckInsideAFrame", [] (PeerAbuse& test)
        {
            auto peer = test.pairedPhone ("127.0.0.21");
            // 0x81 is a final text frame and 0xfe is masked with length code 126, so two length
            // bytes should follow; only one arrives.
            peer->sendRaw ("\x81\xfe\x10");   // then nothing
            expectClosed (*peer);
        } },
        AbuseCase { "HundredConnections", [] (PeerAbuse& test)
        {
            std::vector<std::unique_ptr<PhoneTestClient>> crowd;
            // Counts the links already open, such as the listener, so the checks below measure
            // only the crowd.
            const int others = test.server->getActiveConnections();

            // In bursts that the listen queue holds (one that overflows takes
            // some links in a second later, out of their order), and that
            // leave room under the limit of connections while evicted links
            // are still ending. Each newcomer takes the place of the link
            // that has waited longest, so a burst is in once the link sixteen
            // before its last one has gone.
            for (int burst = 0; burst < 4; ++burst)
            {
                for (int i = 0; i < 25; ++i)
                    crowd.push_back (test.phone ("127.0.0." + juce::String (30 + (int) crowd.size())));

                // After burst 0 the crowd holds 25 links, so index 8 must be closed, leaving 9 to
                // 24, which are 16 newcomers.
                EXPECT_TRUE (crowd[crowd.size() - 17]->closedByServer (5000)) << "burst " << burst;
                EXPECT_TRUE (Testing::eventually ([&] { return test.server->getActiveConnections() == others + 16; }))
                    << "burst " << burst << ": " << test.server->getActiveConnections() << " links";
            }

            EXPECT_TRUE (Testing::eventually ([&] { return test.server->getUnpairedConnections() == 16; }));

            // 100 links in all, minus the 16 that stay, gives 84: exactly the earliest 84 must be
            // closed. The short 50 ms wait is enough because the earlier checks already waited for
            // the closes.
            for (size_t i = 0; i < crowd.size(); ++i)
                EXPECT_EQ (crowd[i]->closedByServer (50), i < 84) << "peer " << i;
        } },
        AbuseCase { "SlotHoggersCannotKeepANewPhoneOut", [] (PeerAbuse& test)
        {
            std::vector<std::unique_ptr<PhoneTestClient>> hoggers;

            // 16 upgraded but unpaired links, as many as the crowd case leaves open, fill the
            // unpaired room before the late phone comes.
            for (int i = 0; i < 16; ++i)
                hoggers.push_back (test.upgradedPhone ("127.0.0." + juce::String (30 + i)));

            auto late = test.pairedPhone ("127.0.0.60");
            EXPECT_TRUE (late->waitForMessage ("state", 5000).isObject());
            EXPECT_TRUE (hoggers.front()->closedByServer (5000));
        } },
        AbuseCase { "ManyAddressGuessersPauseOnlyUnpairedAddresses", [] (PeerAbuse& test)
        {
            const auto code = test.server->getPairingCode();
            // Adds one to the real code, wrapping 9999 to 1000, so the wrong code is still four
            // digits from 1000 to 9999 and never equals the real one.
            const auto wrong = juce::String (code.getIntValue() == 9999 ? 1000 : code.getIntValue() + 1);

            // One wrong code from each of 20 addresses, so no single address reaches its own
            // lockout; the PairingThrottle tests show that 20 such codes spend the shared budget.
            for (int i = 0; i < 20; ++i)
            {
                auto guesser = test.upgradedPhone ("127.0.0." + juce::String (30 + i));
                guesser->sendText (R"({"type":"auth","code":")" + wrong.toStdString() + "\"}");
                EXPECT_TRUE (guesser->waitForMessage ("authfail", 5000).isObject());
            }

            EXPECT_FALSE (test.upgradedPhone ("127.0.0.60")->pair (code));   // the right code, held back
            EXPECT_TRUE (test.upgradedPhone ("127.0.0.9")->pair (code));     // paired before: never held back
        } },
        AbuseCase { "WrongCodesPastTheThrottle", [] (PeerAbuse& test)
        {
            const auto code = test.server->getPairingCode();
            const auto wrong = juce::String (code.getIntValue() == 9999 ? 1000 : code.getIntValue() + 1);

            // Each try uses a new link, because the server is expected to close the link after a
            // failed code.
            for (int attempt = 0; attempt < 5; ++attempt)
            {
                auto guesser = test.upgradedPhone ("127.0.0.22");
                guesser->sendText (R"({"type":"auth","code":")" + wrong.toStdString() + "\"}");
                EXPECT_TRUE (guesser->waitForMessage ("authfail", 5000).isObject());
                expectClosed (*guesser);
            }

            auto guesser = test.upgradedPhone ("127.0.0.22");
            EXPECT_FALSE (guesser->pair (code));   // locked out, even with the right code

            auto other = test.upgradedPhone ("127.0.0.23");
            EXPECT_TRUE (other->pair (code));
        } }),
        [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

    //==============================================================================
    class LinkLimits : public PhoneServerFixture
    {
    protected:
        void SetUp() override
        {
            auto options = loopbackOptions();
            // Three links in all, two of them unpaired, and 400 ms for an unpaired link to pair.
            options.maxConnections = 3;
            options.maxUnpaired = 2;
            options.unpairedLinkMs = 400;
            startServer (options);
        }
    };

    TEST_F (LinkLimits, ConnectionsOverTheLimitsAreClosedAtOnce)
    {
        auto first = pairedPhone ("127.0.0.2");
        auto waitingA = phone ("127.0.0.3");
        auto waitingB = phone ("127.0.0.4");
        // One paired and two unpaired links fill both limits at once.
        ASSERT_TRUE (Testing::eventually ([this] { return server->getActiveConnections() == 3; }));

        auto overTotal = phone ("127.0.0.5");
        // A 500 ms wait checks that the fourth link is closed at once, not after the unpaired
        // timeout.
        EXPECT_TRUE (overTotal->closedByServer (500));

        waitingA.reset();
        // Waits until the server has seen the drop; pairing earlier could still hit the full
        // limit.
        ASSERT_TRUE (Testing::eventually ([this] { return server->getActiveConnections() == 2; }));
        auto second = pairedPhone ("127.0.0.6");   // room again
        EXPECT_TRUE (second->waitForMessage ("state", 5000).isObject());
    }

    TEST_F (LinkLimits, UnpairedLinkEndsAfterItsTimeButAPairedOneStays)
    {
        // Upgraded but never paired, this link is expected to end after 400 ms, well inside the
        // 5000 ms wait below.
        auto idle = phone ("127.0.0.2");
        ASSERT_TRUE (idle->upgrade());
        auto paired = pairedPhone ("127.0.0.3");

        EXPECT_TRUE (idle->closedByServer (5000));
        EXPECT_TRUE (paired->waitForMessage ("state", 5000).isObject());
    }
}
} // namespace Norvane
