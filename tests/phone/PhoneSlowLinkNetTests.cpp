#include "phone/PhoneMessages.h"
#include "phone/WebSocketFrames.h"
#include "platform/BoundedJson.h"
#include "support/PhoneServerFixture.h"
#include "support/SlowPhoneReader.h"

#include <algorithm>
#include <optional>

namespace Norvane
{
namespace
{
    using Testing::PhoneServerFixture;
    using Testing::PhoneTestClient;
    using Testing::SlowPhoneReader;

    // So small that the desk learns of the phone's reading in steps of about
    // a kilobyte, as it does from the acknowledgements of a shaped link; the
    // kernel lets the socket hold twice what is asked for.
    constexpr int phoneReceiveBufferBytes = 2048;
    constexpr size_t phoneSocketHoldsBytes = 2 * phoneReceiveBufferBytes;

    const juce::String page = "Doors in 5";

    // {"msgs":[{..}]}: nothing the desk sends nests deeper.
    constexpr int maxMessageDepth = 3;

    /** The chat lines of the text messages, gathered as they complete. */
    class ChatLines
    {
    public:
        const juce::StringArray& from (const std::vector<SlowPhoneReader::Message>& messages)
        {
            for (; seen < messages.size(); ++seen)
            {
                const auto& message = messages[seen];

                if (message.opcode != WebSocketFrames::opText)
                    continue;

                const auto parsed = BoundedJson::parse (juce::String::fromUTF8 (message.payload.data(), (int) message.payload.size()), maxMessageDepth);

                if (auto* msgs = parsed.getProperty ("msgs", {}).getArray())
                {
                    for (const auto& line : *msgs)
                    {
                        lines.add (line.getProperty ("text", {}).toString());

                        if (lines[lines.size() - 1] == page && (bool) line.getProperty ("flash", false))
                        {
                            pageArrivedMs = message.completedMs;
                            pageIndex = seen;
                        }
                    }
                }
            }

            return lines;
        }

        juce::StringArray lines;
        juce::int64 pageArrivedMs = 0;
        size_t pageIndex = 0;

    private:
        size_t seen = 0;
    };

    /** A state every 350 ms, as the phone expects its labels; one more may
        fall at either end. */
    int mostStatesIn (juce::int64 ms) { return (int) (ms / 350) + 1; }

    struct SlowLink
    {
        int bytesPerSecond;
        std::optional<double> minAudioShare;   // of what the link drained
        int labelLength = 0;                   // of every channel's label; 0: the fake desk's short ones
    };

    // The states take all of the link, or more than it has.
    constexpr std::optional<double> noAudioExpected {};

    void PrintTo (const SlowLink& link, std::ostream* out) { *out << link.bytesPerSecond << " bytes/s"; }

    class PhoneListeningOnASlowLink : public PhoneServerFixture,
                                      public testing::WithParamInterface<SlowLink> {};

    TEST_P (PhoneListeningOnASlowLink, GetsAPageInTimeWhileStatesKeepTheirPaceAndAudioTakesTheRest)
    {
        const int bytesPerSecond = GetParam().bytesPerSecond;

        if (GetParam().labelLength > 0)
        {
            juce::StringArray names;

            for (int i = 0; i < PhoneMessages::maxStateChannels; ++i)
                names.add (juce::String (i + 1).paddedLeft ('0', 2) + juce::String::repeatedString ("m", GetParam().labelLength - 2));

            desk.setNames (names);
        }

        server->postChat ("DESK", "Line check at 4", false);
        server->postChat ("Stage L", "copy", false);

        PhoneTestClient client (port(), "127.0.0.1", phoneReceiveBufferBytes);
        ASSERT_TRUE (client.connectAndPair (server->getPairingCode()));
        select (client, 5);

        SlowPhoneReader reader (client, bytesPerSecond);
        ChatLines chat;
        ASSERT_TRUE (reader.readFor (3000));   // the stream fills what the desk lets it queue

        const auto from = socketClockMs();
        const auto statesBefore = desk.labelRequests();
        ASSERT_TRUE (reader.readFor (5000));
        const auto to = socketClockMs();
        const auto states = desk.labelRequests() - statesBefore;

        EXPECT_LE (states, mostStatesIn (to - from));
        EXPECT_GE (states, mostStatesIn (to - from) / 2) << "states fall behind";

        const auto drained = reader.rateBetween (from, to);
        const auto audio = reader.rateBetween (from, to, WebSocketFrames::opBinary);
        EXPECT_GE (drained, 0.5 * bytesPerSecond) << "the desk leaves the link idle";
        if (GetParam().minAudioShare.has_value())
            EXPECT_GE (audio, *GetParam().minAudioShare * drained) << "audio gets too little of the link";

        const auto postedMs = socketClockMs();
        const auto firstAfterPost = reader.messages.size();
        server->postChat ("DESK", page, true);
        ASSERT_TRUE (reader.readUntil ([&chat] (const auto& messages) { chat.from (messages); return chat.pageArrivedMs != 0; }, 20000))
            << "the page never arrived";

        // Ahead of the page may stand about half a second of what this link
        // drains, with a burst of the reader's, a state that may cross it and
        // a message the phone had begun to read, and what the phone's own
        // socket holds. Counted in bytes, so a loaded machine cannot blur it.
        const auto mayStandAhead = (size_t) (0.5 * bytesPerSecond + SlowPhoneReader::burstBytes)
                                 + 2 * PhoneMessages::maxPayloadBytes + phoneSocketHoldsBytes;
        size_t stoodAhead = 0;

        for (auto i = firstAfterPost; i < chat.pageIndex; ++i)
            stoodAhead += reader.messages[i].wireBytes;

        EXPECT_LE (stoodAhead, mayStandAhead);

        const auto delayMs = chat.pageArrivedMs - postedMs;
        EXPECT_LE (delayMs, (juce::int64) ((double) mayStandAhead * 1000.0 / std::max (drained, 1000.0)) + 1000) << "at " << drained << " bytes/s";
        EXPECT_EQ (chat.lines, (juce::StringArray { "Line check at 4", "copy", page }));

        RecordProperty ("pageDelayMs", (int) delayMs);
        RecordProperty ("bytesAheadOfThePage", (int) stoodAhead);
        RecordProperty ("statesPerMinute", (int) (states * 60000 / (to - from)));
        RecordProperty ("audioBytesPerSecond", (int) audio);
        RecordProperty ("drainedBytesPerSecond", (int) drained);
    }

    // Links of 200, 400 and 700 kbit/s; the stream alone takes 768. At 64
    // kbit/s the states, about 8 kB/s with short labels, take all of the
    // link; at 100 kbit/s with 48-character labels they would take more.
    INSTANTIATE_TEST_SUITE_P (Rates, PhoneListeningOnASlowLink,
                              testing::Values (SlowLink { 8000, noAudioExpected }, SlowLink { 12500, noAudioExpected, 48 },
                                               SlowLink { 25000, 0.4 }, SlowLink { 50000, 0.4 }, SlowLink { 87500, 0.4 }),
                              [] (const testing::TestParamInfo<SlowLink>& row)
                              {
                                  return "BytesPerSecond" + std::to_string (row.param.bytesPerSecond)
                                       + (row.param.labelLength > 0 ? "LabelsOf" + std::to_string (row.param.labelLength) : "");
                              });

    struct StoredLog
    {
        const char* name;
        juce::String (*line) (int);
    };

    void PrintTo (const StoredLog& log, std::ostream* out) { *out << log.name; }

    class PhoneGettingALongLog : public PhoneServerFixture,
                                 public testing::WithParamInterface<StoredLog> {};

    // A page posted while the log goes out comes after it, and nothing is
    // lost or doubled; states keep their pace meanwhile.
    TEST_P (PhoneGettingALongLog, GetsItWholeAndInOrderOnASlowLinkWithoutLongSilences)
    {
        const auto lineText = GetParam().line;

        for (int i = 0; i < ChatLog::maxMessages; ++i)
            server->postChat (i % 10 == 0 ? "DESK" : "Stage " + juce::String (i % 7), lineText (i), false);

        const auto statesBefore = desk.labelRequests();
        const auto startMs = socketClockMs();

        PhoneTestClient client (port(), "127.0.0.1", phoneReceiveBufferBytes);
        ASSERT_TRUE (client.connectAndPair (server->getPairingCode()));

        SlowPhoneReader reader (client, 25000);
        ChatLines chat;
        bool pagePosted = false;

        const auto allIn = [&] (const std::vector<SlowPhoneReader::Message>& messages)
        {
            const auto& lines = chat.from (messages);

            if (! pagePosted && lines.size() >= 50)
            {
                server->postChat ("DESK", page, true);
                pagePosted = true;
            }

            return lines.size() > ChatLog::maxMessages;
        };

        ASSERT_TRUE (reader.readUntil (allIn, 40000)) << chat.lines.size() << " lines arrived";
        const auto tookMs = socketClockMs() - startMs;
        const auto states = desk.labelRequests() - statesBefore;

        ASSERT_EQ (chat.lines.size(), ChatLog::maxMessages + 1);

        for (int i = 0; i < ChatLog::maxMessages; ++i)
            ASSERT_EQ (chat.lines[i], lineText (i)) << "line " << i;

        EXPECT_EQ (chat.lines[ChatLog::maxMessages], page);
        EXPECT_LE (states, mostStatesIn (tookMs));

        juce::int64 longestGap = 0;

        for (size_t i = 0; i < reader.messages.size(); ++i)
        {
            EXPECT_LE (reader.messages[i].payload.size(), PhoneMessages::maxPayloadBytes);

            if (i > 0)
                longestGap = std::max (longestGap, reader.messages[i].completedMs - reader.messages[i - 1].completedMs);
        }

        EXPECT_LE (longestGap, 1500) << "ms between two messages";
        RecordProperty ("logMs", (int) tookMs);
    }

    juce::String numbered (int i) { return juce::String (i).paddedLeft ('0', 3); }

    INSTANTIATE_TEST_SUITE_P (
        Logs, PhoneGettingALongLog,
        testing::Values (StoredLog { "Ascii400", [] (int i) { return numbered (i) + juce::String::repeatedString ("x", 397); } },
                         StoredLog { "Cjk390", [] (int i) { return numbered (i) + juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe8\x88\x9e"), 387); } }),
        [] (const testing::TestParamInfo<StoredLog>& row) { return std::string (row.param.name); });
}
} // namespace Norvane
