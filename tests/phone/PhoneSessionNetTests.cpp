/*
 * Drives one or more paired phones through a session over loopback WebSockets against the
 * fixture's fake desk. It covers what pairing sends and in which order, which messages count
 * before pairing, and how select moves ownership of the single desk channel and releases it. It
 * also covers announcing the sample rate, cleaning and sharing phone chat, ping and close, and a
 * phone that stops reading. The helpers read frames with a deadline and skip audio so that tests
 * can pick out the text messages.
 */
#include "phone/WebSocketFrames.h"
#include "support/PhoneServerFixture.h"
#include "support/StrictJson.h"

#include <thread>

namespace Norvane
{
namespace
{
    using Testing::FakePhoneDesk;
    using Testing::PhoneServerFixture;
    using Testing::PhoneTestClient;

    using PhoneSession = PhoneServerFixture;

    /** Text frames until none arrives for a while, audio skipped. */
    std::vector<juce::var> textMessages (PhoneTestClient& client, size_t wanted, int timeoutMs)
    {
        std::vector<juce::var> messages;
        // A single deadline limits the whole collection; each read waits only for what is left of
        // it.
        const auto deadline = socketClockMs() + timeoutMs;

        while (messages.size() < wanted && socketClockMs() < deadline)
        {
            const auto frame = client.readFrame ((int) (deadline - socketClockMs()));

            if (! frame.has_value())
                break;

            if (frame->opcode == WebSocketFrames::opText)
            {
                // Every text frame must be strict JSON, beyond just parsing, before it is counted.
                EXPECT_TRUE (Testing::isStrictJson (frame->text())) << frame->text();
                // The payload size is passed along so the conversion uses exactly the frame's
                // bytes.
                messages.push_back (juce::JSON::parse (juce::String::fromUTF8 (frame->text().c_str(), (int) frame->payload.size())));
            }
        }

        return messages;
    }

    juce::String typeOf (const juce::var& message) { return message.getProperty ("type", {}).toString(); }

    /** Reads until no audio has come for quietMs; true when none came at all. */
    bool receivesNoAudio (PhoneTestClient& client, int quietMs)
    {
        for (;;)
        {
            // Text frames reset the wait; the function gives up only after quietMs go by with no
            // frame at all.
            const auto frame = client.readFrame (quietMs);

            if (! frame.has_value())
                return true;

            if (frame->opcode == WebSocketFrames::opBinary)
                return false;
        }
    }

    void drainFrames (PhoneTestClient& client)
    {
        // Discards whatever is queued until 150 ms pass with no frame, so later waits see only new
        // messages.
        while (client.readFrame (150).has_value()) {}
    }

    TEST_F (PhoneSession, PairingBringsAuthokFormatStateAndTheStoredChatInThatOrder)
    {
        // A rate of 0 stands for no device; the format below still announces 48000.
        desk.setSampleRate (0.0);   // no device yet
        server->postChat ("DESK", "Doors in 10", true);
        server->postChat ("Stage L", "copy", false);

        auto client = phone();
        ASSERT_TRUE (client->upgrade());
        client->sendText (R"({"type":"auth","code":")" + server->getPairingCode().toStdString() + "\"}");

        const auto messages = textMessages (*client, 4, 2000);
        ASSERT_EQ (messages.size(), 4u);
        // Exact text of authok, which must arrive before format, state and chat.
        EXPECT_EQ (juce::JSON::toString (messages[0], true), R"({"type": "authok"})");
        EXPECT_EQ (typeOf (messages[1]), "format");
        EXPECT_EQ ((int) messages[1]["rate"], 48000);
        EXPECT_EQ (typeOf (messages[2]), "state");
        ASSERT_EQ (messages[2]["channels"].size(), 64);
        // Channel names count from 1, so index 5 is "CH 6".
        EXPECT_EQ (messages[2]["channels"][5]["name"].toString(), "CH 6");
        EXPECT_EQ ((int) messages[2]["channels"][63]["i"], 63);
        EXPECT_EQ (typeOf (messages[3]), "chat");
        // Both messages posted before pairing are replayed, the first with the flash flag it was
        // posted with.
        ASSERT_EQ (messages[3]["msgs"].size(), 2);
        EXPECT_EQ (messages[3]["msgs"][0]["text"].toString(), "Doors in 10");
        EXPECT_TRUE ((bool) messages[3]["msgs"][0]["flash"]);
    }

    TEST_F (PhoneSession, NothingButAuthCountsBeforePairing)
    {
        auto client = phone();
        ASSERT_TRUE (client->upgrade());
        select (*client, 3);
        client->sendText (R"({"type":"chat","text":"sneaky","from":"x"})");

        // A 500 ms window in which the select and chat sent before auth produce no reply and no
        // effect.
        EXPECT_TRUE (textMessages (*client, 1, 500).empty());   // no format, no state
        EXPECT_TRUE (desk.channelChanges().empty());
        EXPECT_TRUE (server->getChatSince (0).empty());
    }

    TEST_F (PhoneSession, StreamsTheSelectedChannelWithoutGapsOrRepeats)
    {
        auto client = pairedPhone();
        select (*client, 5);

        EXPECT_TRUE (streamsChannel (*client, 5, 48000));
        EXPECT_EQ (desk.channelChanges(), std::vector<int> { 5 });
    }

    TEST_F (PhoneSession, TheLastPhoneToSelectOwnsTheChannelUntilItLeaves)
    {
        auto phoneA = pairedPhone ("127.0.0.2");
        auto phoneB = pairedPhone ("127.0.0.3");

        select (*phoneA, 3);
        ASSERT_TRUE (streamsChannel (*phoneA, 3));

        select (*phoneB, 7);
        ASSERT_TRUE (streamsChannel (*phoneB, 7));
        drainFrames (*phoneA);
        // Once B takes over, A gets no more audio, even after its queued frames are drained.
        EXPECT_TRUE (receivesNoAudio (*phoneA, 300));

        phoneB.reset();
        ASSERT_TRUE (Testing::eventually ([this] { return desk.channelChanges().size() == 3; }));
        // When B leaves, the channel is released as -1 instead of going back to A's earlier pick.
        EXPECT_EQ (desk.channelChanges(), (std::vector<int> { 3, 7, -1 }));
        EXPECT_TRUE (receivesNoAudio (*phoneA, 300));
        // Selects and releases from two connections must reach the desk hooks one after another.
        EXPECT_FALSE (desk.sawOverlappingHookCalls());
    }

    TEST_F (PhoneSession, StopReleasesOnceAndLeavingDoesNotReleaseAgain)
    {
        auto client = pairedPhone();
        select (*client, 3);
        ASSERT_TRUE (client->waitForMessage ("format", 5000).isObject());
        select (*client, -1);
        ASSERT_TRUE (client->waitForMessage ("format", 5000).isObject());

        client.reset();
        ASSERT_TRUE (Testing::eventually ([this] { return server->getActiveConnections() == 0; }));

        // Stopping released the channel once, so closing the link afterwards must not release it
        // again.
        EXPECT_EQ (desk.channelChanges(), (std::vector<int> { 3, -1 }));
    }

    TEST_F (PhoneSession, SelectTakesNumericTextAndStopsOnAnyNegativeButIgnoresTheRest)
    {
        auto client = pairedPhone();
        drainFrames (*client);
        // Indices above 63 are ignored, as are non-numeric text and arrays. 4294967299 does not
        // fit in 32 bits; its low 32 bits are 3, yet it must not select channel 3.
        client->sendText (R"({"type":"select","i":64})");
        client->sendText (R"({"type":"select","i":"abc"})");
        client->sendText (R"({"type":"select","i":[5]})");
        client->sendText (R"({"type":"select","i":4294967299})");

        EXPECT_FALSE (client->waitForMessage ("format", 600).isObject());
        EXPECT_TRUE (desk.channelChanges().empty());
        // No rejected select raises the generation.
        EXPECT_EQ (server->getSelectGeneration(), 0);

        // Numeric text is accepted, and any negative index, here -7, is recorded as the stop value
        // -1.
        client->sendText (R"({"type":"select","i":"5"})");
        EXPECT_TRUE (client->waitForMessage ("format", 5000).isObject());
        client->sendText (R"({"type":"select","i":-7})");
        EXPECT_TRUE (client->waitForMessage ("format", 5000).isObject());

        EXPECT_EQ (desk.channelChanges(), (std::vector<int> { 5, -1 }));
        EXPECT_EQ (server->getSelectGeneration(), 2);
    }

    TEST_F (PhoneSession, ARateChangeIsAnnouncedOnceAndJitterIsNot)
    {
        auto client = pairedPhone();
        drainFrames (*client);

        desk.setSampleRate (96000.0);
        const auto format = client->waitForMessage ("format", 5000);
        ASSERT_TRUE (format.isObject());
        EXPECT_EQ ((int) format["rate"], 96000);

        // A half-hertz change counts as jitter: no new format message within 600 ms.
        desk.setSampleRate (96000.5);
        EXPECT_FALSE (client->waitForMessage ("format", 600).isObject());
    }

    TEST_F (PhoneSession, PhoneChatIsCleanedAndReachesEveryPhone)
    {
        auto sender = pairedPhone ("127.0.0.2");
        auto listener = pairedPhone ("127.0.0.3");
        drainFrames (*listener);

        const std::string longText (500, 'w');
        // The bell and the newline become spaces and the outer blanks are trimmed. A sender name
        // of "dEsK" is replaced with "PHONE", so a phone cannot post as the desk in any letter
        // case.
        sender->sendText (R"({"type":"chat","text":"  line\u0007one\nline two  ","from":"dEsK"})");
        sender->sendText (R"({"type":"chat","text":")" + longText + R"(","from":"A name that is far too long for the chat"})");
        // Text of blanks only is dropped, which is why three messages are expected from four sent.
        sender->sendText (R"({"type":"chat","text":"   ","from":"x"})");
        // Numbers are turned into their text form, both as the message and as the name.
        sender->sendText (R"({"type":"chat","text":42,"from":7})");   // numbers as text

        juce::Array<juce::var> msgs;

        while (msgs.size() < 3)
        {
            const auto chat = listener->waitForMessage ("chat", 5000);
            ASSERT_TRUE (chat.isObject());

            for (const auto& entry : *chat["msgs"].getArray())
                msgs.add (entry);
        }

        ASSERT_EQ (msgs.size(), 3);
        EXPECT_EQ (msgs[0]["from"].toString(), "PHONE");
        EXPECT_EQ (msgs[0]["text"].toString(), "line one line two");
        EXPECT_FALSE ((bool) msgs[0]["flash"]);
        // The name is cut to 24 characters and the 500-character text to 400.
        EXPECT_EQ (msgs[1]["from"].toString(), "A name that is far too l");
        EXPECT_EQ (msgs[1]["text"].toString().length(), 400);
        EXPECT_EQ (msgs[2]["from"].toString(), "7");
        EXPECT_EQ (msgs[2]["text"].toString(), "42");

        const auto stored = server->getChatSince (0);
        ASSERT_EQ (stored.size(), 3u);
        // Stored ids start at 1, so the second message has id 2.
        EXPECT_EQ (stored[1].id, 2);
    }

    TEST_F (PhoneSession, PingIsAnsweredAndCloseEndsTheLink)
    {
        auto client = pairedPhone();
        client->sendFrame (WebSocketFrames::opPing, "are you there");

        std::optional<PhoneTestClient::Frame> pong;

        // Skips audio and text frames until the pong arrives or a read times out.
        while ((pong = client->readFrame (5000)).has_value() && pong->opcode != WebSocketFrames::opPong) {}

        ASSERT_TRUE (pong.has_value());
        EXPECT_TRUE (pong->payload.empty());

        client->sendFrame (WebSocketFrames::opClose, "");
        EXPECT_TRUE (client->closedByServer (5000));
    }

    TEST_F (PhoneSession, APhoneThatStopsReadingGetsOnlyWholeFramesAfterwards)
    {
        auto client = pairedPhone();
        select (*client, 9);
        ASSERT_TRUE (streamsChannel (*client, 9));

        // Three seconds without reading lets the socket buffers fill while the server keeps
        // producing audio.
        std::this_thread::sleep_for (std::chrono::seconds (3));

        // Everything that arrives must still parse as frames; each audio
        // frame is whole (its samples run on without a break).
        size_t audioFrames = 0;
        const auto deadline = socketClockMs() + 2000;

        while (socketClockMs() < deadline)
        {
            const auto frame = client->readFrame (500);

            if (! frame.has_value())
                break;

            ASSERT_TRUE (frame->opcode == WebSocketFrames::opBinary || frame->opcode == WebSocketFrames::opText)
                << "opcode " << frame->opcode;

            if (frame->opcode != WebSocketFrames::opBinary)
                continue;

            const auto samples = PhoneTestClient::samplesOf (*frame);

            // Consecutive samples inside one frame must follow each other, so a frame cut short
            // and joined to another fails here.
            for (size_t i = 1; i < samples.size(); ++i)
                ASSERT_TRUE (FakePhoneDesk::follows (samples[i - 1], samples[i])) << "torn frame at sample " << i;

            ++audioFrames;
        }

        // More than ten whole audio frames must arrive within the 2 s window, so the stream is
        // still flowing and has not just stopped.
        EXPECT_GT (audioFrames, 10u);
        EXPECT_TRUE (streamsChannel (*client, 9));   // and the stream carries on
    }
}
} // namespace Norvane
