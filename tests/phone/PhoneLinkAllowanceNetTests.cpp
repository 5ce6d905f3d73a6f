#include "phone/WebSocketFrames.h"
#include "support/PhoneServerFixture.h"
#include "support/TestSupport.h"

#include <vector>

namespace Norvane
{
namespace
{
    using Testing::PhoneServerFixture;
    using Testing::PhoneTestClient;

    /** Reads until the pong of a ping sent now: everything the phone sent
        before it has been handled by then. */
    bool handledSoFar (PhoneTestClient& client)
    {
        client.sendFrame (WebSocketFrames::opPing, "sync");

        while (const auto frame = client.readFrame (5000))
            if (frame->opcode == WebSocketFrames::opPong)
                return true;

        return false;
    }

    //==============================================================================
    class ChatAllowance : public PhoneServerFixture
    {
    protected:
        Testing::ManualClock clock;
    };

    TEST_F (ChatAllowance, AFloodingLinkStoresItsBurstAndFourLinesASecond)
    {
        auto flooder = pairedPhone ("127.0.0.2");
        const std::string line = R"({"type":"chat","from":"FLOOD","text":")" + std::string (400, 'f') + R"("})";

        // Two seconds of flooding, 25 lines every quarter of a second.
        for (int step = 0; step <= 8; ++step)
        {
            if (step > 0)
                clock.advance (250);

            for (int i = 0; i < 25; ++i)
                flooder->sendText (line);

            ASSERT_TRUE (handledSoFar (*flooder));
        }

        EXPECT_EQ (server->getChatSince (0).size(), 10u + 4u * 2u);

        // The allowance is the link's own: another phone's line still goes in.
        auto other = pairedPhone ("127.0.0.3");
        other->sendText (R"({"type":"chat","from":"FOH","text":"copy"})");
        ASSERT_TRUE (handledSoFar (*other));
        EXPECT_EQ (server->getChatSince (0).back().from, "FOH");
    }

    TEST_F (ChatAllowance, APhoneThatReconnectsAfterEveryBurstGetsNoNewBurst)
    {
        const std::string line = R"({"type":"chat","from":"AGAIN","text":"once more"})";

        // A new link every half second for five seconds, each posting ten lines.
        for (int link = 0; link <= 10; ++link)
        {
            if (link > 0)
                clock.advance (500);

            auto phone = pairedPhone ("127.0.0.2");

            for (int i = 0; i < 10; ++i)
                phone->sendText (line);

            ASSERT_TRUE (handledSoFar (*phone));
        }

        EXPECT_EQ (server->getChatSince (0).size(), 10u + 4u * 5u);
    }

    //==============================================================================
    /** Links whose phones stop reading, with a small receive buffer so that
        they soon stop acknowledging, and a stall time shortened from the
        desk's 10 s. */
    class StalledLinks : public PhoneServerFixture
    {
    protected:
        static constexpr int smallReceiveBuffer = 4096;

        void SetUp() override
        {
            auto options = loopbackOptions();
            options.stalledLinkMs = 1000;
            startServer (options);
        }

        std::unique_ptr<PhoneTestClient> stoppedReader (const juce::String& source)
        {
            auto client = std::make_unique<PhoneTestClient> (port(), source, smallReceiveBuffer);
            EXPECT_TRUE (client->connectAndPair (server->getPairingCode()));
            return client;
        }

        static void drain (PhoneTestClient& client)
        {
            while (client.readFrame (0).has_value()) {}
        }
    };

    TEST_F (StalledLinks, LinksWhosePhonesStopReadingFreeTheirPlacesAndAReaderStays)
    {
        const auto limit = PhoneServerOptions().maxConnections;
        auto reader = pairedPhone ("127.0.0.2");
        std::vector<std::unique_ptr<PhoneTestClient>> stopped;

        for (int i = 0; i < limit - 1; ++i)
        {
            stopped.push_back (stoppedReader ("127.0.1." + juce::String (1 + i)));
            drain (*reader);
        }

        ASSERT_EQ (server->getActiveConnections(), limit);

        // Every place is taken, until the stalled links end.
        const auto code = server->getPairingCode();
        std::unique_ptr<PhoneTestClient> newcomer;

        const auto paired = Testing::eventually ([&]
        {
            drain (*reader);
            newcomer = std::make_unique<PhoneTestClient> (port(), "127.0.0.3");
            return newcomer->connectAndPair (code);
        }, 20000);

        ASSERT_TRUE (paired);
        EXPECT_TRUE (newcomer->waitForMessage ("state", 5000).isObject());

        // Every stalled link has ended, not only the one that made room.
        EXPECT_TRUE (Testing::eventually ([&] { drain (*reader); return server->getActiveConnections() == 2; }, 10000))
            << server->getActiveConnections() << " links";

        drain (*reader);
        EXPECT_TRUE (reader->waitForMessage ("state", 5000).isObject()) << "a phone that reads keeps its link";
    }
}
} // namespace Norvane
