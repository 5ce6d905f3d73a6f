/*
 * Checks the phone server's HTTP side and lifecycle over real loopback sockets. The parameterised
 * suite sends one raw request per case and compares the whole reply with the page, a WebSocket 101
 * handshake, a 403 or silence. The lifecycle tests cover the request deadline, a port already in
 * use and restarting on the same port with fresh pairing and select state. They also check that
 * failed pairings do not block the new code, and that stop closes every kind of connection,
 * returns the desk channel and can be called twice.
 */
#include <TavixResources.h>

#include "phone/PhoneSocket.h"
#include "support/PhoneServerFixture.h"

#include <thread>

namespace Norvane
{
namespace
{
    using Testing::PhoneServerFixture;
    using Testing::PhoneTestClient;

    // Builds the exact bytes expected for a page reply, with Content-Length taken from the
    // embedded page so the comparison fails if the resource changes without the header following.
    std::string pageAnswer()
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
             + std::to_string (Resources::phone_html.size())
             + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + std::string (Resources::phone_html);
    }

    //==============================================================================
    struct RequestCase
    {
        const char* name;
        std::string request;
        // Selects which check the test applies to the reply; nothing means the server closes the
        // link without sending a single byte.
        enum { page, switching, forbidden, nothing } answer;
    };

    class PhoneServerRequests : public PhoneServerFixture,
                                public testing::WithParamInterface<RequestCase> {};

    TEST_P (PhoneServerRequests, AnswerFollowsTheRequest)
    {
        auto client = phone();
        ASSERT_TRUE (client->sendRaw (GetParam().request));
        // After a 101 the link stays open, so this case waits only 500 ms instead of waiting for a
        // close that never comes; page, 403 and silent replies end with the server closing.
        const auto answer = client->readUntilClosed (GetParam().answer == RequestCase::switching ? 500 : 3000);

        switch (GetParam().answer)
        {
            case RequestCase::page:
                // Any request that is not a complete WebSocket upgrade falls back to the page,
                // whatever its method, path or query.
                EXPECT_EQ (answer, pageAnswer());
                break;
            case RequestCase::switching:
                // The accept value is the one the WebSocket handshake derives from the fixed key
                // in `key`, so the whole reply can be compared byte for byte.
                EXPECT_EQ (answer, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                   "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
                break;
            case RequestCase::forbidden:
                // Only the status line is pinned; rfind at position 0 is a prefix test, and the
                // rest of the 403 is printed if it fails.
                EXPECT_EQ (answer.rfind ("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << answer;
                break;
            case RequestCase::nothing:
                EXPECT_EQ (answer, "");
                break;
        }
    }

    // A single key line shared by every upgrade case so the expected accept value stays the same.
    const std::string key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";

    // The cases show the rules: the header name and value are matched in any case, but
    // "Upgrade:websocket" with no blank after the colon is not taken as an upgrade. An Origin is
    // accepted when it names the Host, and refused with 403 when it names another host. An
    // unterminated or 20000-byte header still gets the page, and an upgrade without a key gets no
    // reply at all.
    INSTANTIATE_TEST_SUITE_P (Requests, PhoneServerRequests, testing::Values (
        RequestCase { "Root", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", RequestCase::page },
        RequestCase { "PostAnyPath", "POST /x/y?z HTTP/1.1\r\nContent-Length: 0\r\n\r\n", RequestCase::page },
        RequestCase { "WsPathWithoutUpgrade", "GET /ws HTTP/1.1\r\n" + key + "\r\n", RequestCase::page },
        RequestCase { "UpgradeWithoutBlank", "GET /ws HTTP/1.1\r\nUpgrade:websocket\r\n" + key + "\r\n", RequestCase::page },
        RequestCase { "UnterminatedRequest", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n", RequestCase::page },
        RequestCase { "OversizedHeaders", "GET / HTTP/1.1\r\nX-Filler: " + std::string (20000, 'a'), RequestCase::page },
        RequestCase { "UpgradeInCapitals", "GET /ws HTTP/1.1\r\nUPGRADE: WEBSOCKET\r\n" + key + "\r\n", RequestCase::switching },
        RequestCase { "UpgradeInLowerCase", "GET /ws HTTP/1.1\r\nupgrade: websocket\r\n" + key + "\r\n", RequestCase::switching },
        RequestCase { "OriginOfThisHost", "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:8732\r\nOrigin: http://127.0.0.1:8732\r\n"
                                          "Upgrade: websocket\r\n" + key + "\r\n", RequestCase::switching },
        RequestCase { "OriginElsewhere", "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:8732\r\nOrigin: http://attacker.example\r\n"
                                         "Upgrade: websocket\r\n" + key + "\r\n", RequestCase::forbidden },
        RequestCase { "UpgradeWithoutKey", "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\n\r\n", RequestCase::nothing }),
        [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

    //==============================================================================
    using PhoneServerLife = PhoneServerFixture;

    TEST_F (PhoneServerLife, SilentPeerIsClosedAfterTheRequestDeadlineWithoutAnswer)
    {
        auto client = phone();
        const auto started = socketClockMs();

        EXPECT_EQ (client->readUntilClosed (5000), "");
        // The lower bound is 900 rather than 1000 to leave room for clock granularity.
        EXPECT_GE (socketClockMs() - started, 900);   // held for the 1000 ms deadline, no less
        // The connection count already being zero shows the server frees the slot when the
        // deadline closes the link, not later.
        EXPECT_EQ (server->getActiveConnections(), 0);
    }

    TEST_F (PhoneServerLife, PortHeldByAnotherListenerFailsToStart)
    {
        // Port 0 lets the system choose a free port; the test then reuses that port for the server
        // that must fail.
        const auto blocker = PhoneSocket::listenOn (0, "127.0.0.1");
        ASSERT_NE (blocker, nullptr);

        // The fixture's server is running on its own port, so only the blocker holds this one.
        PhoneListenServer second (blocker->getLocalPort(), loopbackOptions());
        EXPECT_FALSE (second.start());
        EXPECT_FALSE (second.isRunning());
    }

    TEST_F (PhoneServerLife, RestartsOnTheSamePortWithANewRunsState)
    {
        // A served page leaves the port with a connection in TIME_WAIT.
        auto pageReader = phone();
        ASSERT_TRUE (pageReader->sendRaw ("GET / HTTP/1.1\r\n\r\n"));
        EXPECT_EQ (pageReader->readUntilClosed (2000), pageAnswer());
        auto paired = pairedPhone();
        select (*paired, 2);
        // Each accepted select raises the generation by one, so 1 confirms the state that the
        // restart has to reset.
        ASSERT_TRUE (Testing::eventually ([this] { return server->getSelectGeneration() == 1; }));

        const int firstPort = port();
        server->stop();
        EXPECT_TRUE (paired->closedByServer (5000));

        // A second object binding the port that still has a connection in TIME_WAIT must succeed,
        // and it starts with generation 0.
        PhoneListenServer again (firstPort, loopbackOptions());
        ASSERT_TRUE (again.start());
        EXPECT_EQ (again.getSelectGeneration(), 0);
        // The pairing code is a four-digit number, 1000 to 9999.
        EXPECT_GE (again.getPairingCode().getIntValue(), 1000);
        EXPECT_LE (again.getPairingCode().getIntValue(), 9999);
        again.stop();

        ASSERT_TRUE (server->start());   // and the first object starts anew
        EXPECT_EQ (server->getSelectGeneration(), 0);
    }

    TEST_F (PhoneServerLife, PhonesReturningAfterARestartWithTheOldCodeDoNotLockOutTheNewOne)
    {
        const auto addressOf = [] (int phone) { return "127.0.1." + juce::String (phone + 1); };

        for (int i = 0; i < 20; ++i)
            pairedPhone (addressOf (i));

        const auto oldCode = server->getPairingCode();
        server->stop();
        ASSERT_TRUE (server->start());
        ASSERT_NE (server->getPairingCode(), oldCode);

        for (int i = 0; i < 20; ++i)   // each page sends its saved code by itself
            EXPECT_FALSE (phone (addressOf (i))->connectAndPair (oldCode));

        EXPECT_TRUE (phone (addressOf (0))->connectAndPair (server->getPairingCode()));
        EXPECT_TRUE (phone ("127.0.2.1")->connectAndPair (server->getPairingCode()));
    }

    TEST_F (PhoneServerLife, StopEndsEveryKindOfConnectionAndWaitsForThem)
    {
        // No deadline may end a connection before the stop does: on a loaded
        // machine setting up 20 phones takes longer than a stalled frame or
        // request is given.
        server->stop();
        // Raises all three deadlines to a minute so that only stop() can end these links.
        auto patient = loopbackOptions();
        patient.requestDeadlineMs = 60000;
        patient.frameWaitMs = 60000;
        patient.sendDeadlineMs = 60000;
        startServer (patient);

        std::vector<std::unique_ptr<PhoneTestClient>> clients;

        for (int i = 0; i < 3; ++i)   // 12 unpaired, under the limit of 16
        {
            clients.push_back (phone());   // silent
            clients.push_back (phone());
            clients.back()->sendRaw ("GET / HTTP/1.1\r\nHost: x\r\n");   // request under way

            clients.push_back (phone());
            clients.back()->upgrade();   // unpaired link

            clients.push_back (phone());
            clients.back()->upgrade();
            clients.back()->sendRaw ("\x81\xfe\x01");   // stuck inside a frame header
        }

        for (int i = 0; i < 8; ++i)
        {
            clients.push_back (pairedPhone ("127.0.0." + juce::String (10 + i)));
            // Each paired phone selects a different channel, 0 to 7, and the last select leaves
            // one of them owning the desk channel.
            select (*clients.back(), i);   // streaming; none of them reads
        }

        // Waits up to 30 s until the server counts every client, so the stop below meets all 20
        // links and not just the ones set up so far.
        ASSERT_TRUE (Testing::eventually ([&] { return server->getActiveConnections() == (int) clients.size(); }, 30000))
            << server->getActiveConnections() << " of " << clients.size();

        server->stop();

        EXPECT_FALSE (server->isRunning());
        EXPECT_EQ (server->getActiveConnections(), 0);
        // The channel is back at -1 only after stop has ended the owning phone.
        EXPECT_EQ (desk.phoneChannel(), -1);   // the last owner gave the channel back

        for (auto& client : clients)
            EXPECT_TRUE (client->closedByServer (5000));
    }

    TEST_F (PhoneServerLife, StopWhileNobodyIsConnectedAndTwiceIsHarmless)
    {
        server->stop();
        server->stop();
        EXPECT_FALSE (server->isRunning());
        // Once stopped, nothing listens on the port, so a new phone cannot connect.
        EXPECT_FALSE (phone()->isConnected());
    }
}
} // namespace Norvane
