#pragma once

#include <gtest/gtest.h>

#include "phone/PhoneListenServer.h"
#include "support/FakePhoneDesk.h"
#include "support/PhoneTestClient.h"

#include <memory>

namespace Norvane::Testing
{

/** Polls until the condition holds or timeoutMs pass. */
template <typename Condition>
bool eventually (Condition condition, int timeoutMs = 5000)
{
    const auto deadline = socketClockMs() + timeoutMs;

    while (! condition())
    {
        if (socketClockMs() >= deadline)
            return false;

        juce::Thread::sleep (5);
    }

    return true;
}

/** A phone server on a free loopback port with the fake desk's hooks, and
    phones that connect to it. Times are shortened where a test would
    otherwise wait for the desk's values. */
class PhoneServerFixture : public testing::Test
{
protected:
    static PhoneServerOptions loopbackOptions()
    {
        PhoneServerOptions options;
        options.bindAddress = "127.0.0.1";
        options.requestDeadlineMs = 1000;
        return options;
    }

    void startServer (PhoneServerOptions options = loopbackOptions())
    {
        server = std::make_unique<PhoneListenServer> (0, std::move (options));
        desk.bind (*server);
        ASSERT_TRUE (server->start());
    }

    void SetUp() override { startServer(); }

    void TearDown() override
    {
        if (server != nullptr)
            server->stop();
    }

    int port() const { return server->getPort(); }

    std::unique_ptr<PhoneTestClient> phone (const juce::String& sourceAddress = "127.0.0.1") const
    {
        return std::make_unique<PhoneTestClient> (port(), sourceAddress);
    }

    std::unique_ptr<PhoneTestClient> pairedPhone (const juce::String& sourceAddress = "127.0.0.1") const
    {
        auto client = phone (sourceAddress);
        EXPECT_TRUE (client->connectAndPair (server->getPairingCode()));
        return client;
    }

    static void select (PhoneTestClient& client, int channel)
    {
        client.sendText (R"({"type":"select","i":)" + std::to_string (channel) + "}");
    }

    /** Audio that reaches the phone: at least minSamples, all of one channel
        and without a gap or repeat from frame to frame. */
    static ::testing::AssertionResult streamsChannel (PhoneTestClient& client, int channel, size_t minSamples = 9600)
    {
        const auto frames = client.collectAudio (minSamples, 3000);
        size_t total = 0;
        std::int16_t previous = -1;

        for (const auto& frame : frames)
        {
            for (auto value : frame)
            {
                if (FakePhoneDesk::channelOf (value) != channel)
                    return ::testing::AssertionFailure() << "sample of channel " << FakePhoneDesk::channelOf (value);

                if (previous >= 0 && ! FakePhoneDesk::follows (previous, value))
                    return ::testing::AssertionFailure() << "gap or repeat: " << previous << " then " << value;

                previous = value;
            }

            total += frame.size();
        }

        if (total < minSamples)
            return ::testing::AssertionFailure() << "only " << total << " samples arrived";

        return ::testing::AssertionSuccess();
    }

    FakePhoneDesk desk;
    std::unique_ptr<PhoneListenServer> server;
};

} // namespace Norvane::Testing
