#include <gtest/gtest.h>

#include "phone/PhoneLinkRoom.h"
#include "phone/PhoneMessages.h"
#include "phone/PhoneSession.h"
#include "phone/WebSocketFrames.h"
#include "support/SimulatedPhoneLink.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Norvane
{
namespace
{
    using Testing::SimulatedPhoneLink;

    constexpr double streamBytesPerMs = 96.0;   // 48 kHz, 16 bits
    constexpr size_t pageBytes = 120;

    /** One phone listening over a simulated link, with the link's passes in
        the order the desk's connection thread runs them: a due state, new
        chat, then the audio the ring has gathered since the last pass. */
    struct Listening
    {
        static constexpr double passMs = 10.0;
        static constexpr double selectMs = 2000.0;
        static constexpr double countFromMs = selectMs + 3000.0;
        static constexpr double countToMs = selectMs + 30000.0;

        double audioBytesPerSecond = 0.0;
        int gaps = 0;
        int states = 0;
        std::vector<double> pageDelaysMs;

        static Listening over (SimulatedPhoneLink::Shape shape, size_t stateBytes)
        {
            SimulatedPhoneLink link (shape);
            PhoneLinkRoom room;
            Listening result;

            struct Sent { std::uint64_t end; size_t payload; };
            std::vector<Sent> audio;
            std::vector<std::pair<double, std::uint64_t>> pages;   // posted, stream end

            const std::vector<double> pagesDue { selectMs + 10000.0, selectMs + 20000.0 };
            size_t pagesPosted = 0;
            double pagePostedMs = -1.0;
            double lastStateMs = -1.0e9;
            double ring = 0.0;
            bool dropping = false;

            for (double now = 0.0; now < countToMs; now += passMs)
            {
                link.advanceTo (now);

                if (now - lastStateMs >= (double) PhoneSession::stateIntervalMs && room.mayQueueState (link.queued()))
                {
                    lastStateMs = now;
                    link.write (WebSocketFrames::frameBytes (stateBytes));

                    if (now >= selectMs)
                        ++result.states;
                }

                if (pagePostedMs < 0.0 && pagesPosted < pagesDue.size() && now >= pagesDue[pagesPosted])
                    pagePostedMs = now;

                if (pagePostedMs >= 0.0 && room.mayQueueChat (link.queued()))
                {
                    pages.push_back ({ pagePostedMs, link.write (WebSocketFrames::frameBytes (pageBytes)) });
                    pagePostedMs = -1.0;
                    ++pagesPosted;
                }

                if (now >= selectMs)
                {
                    ring += streamBytesPerMs * passMs;
                    const auto payload = (size_t) ring;
                    ring -= (double) payload;

                    const auto frameBytes = WebSocketFrames::frameBytes (payload);

                    if (room.mayQueueAudio (link.queued(), frameBytes))
                    {
                        audio.push_back ({ link.write (frameBytes), payload });
                        dropping = false;
                    }
                    else
                    {
                        if (! dropping && now >= countFromMs)
                            ++result.gaps;

                        dropping = true;
                    }
                }

                room.observe ((juce::int64) now, link.written(), link.queued(), link.minRoundTripMs());
            }

            // Long enough for everything written to arrive, even behind a retransmission timeout.
            link.advanceTo (countToMs + 20000.0);

            double counted = 0.0;

            for (const auto& frame : audio)
            {
                const auto at = link.deliveredAtMs (frame.end);

                if (at >= countFromMs && at < countToMs)
                    counted += (double) frame.payload;
            }

            result.audioBytesPerSecond = counted * 1000.0 / (countToMs - countFromMs);

            for (const auto& [posted, end] : pages)
                result.pageDelaysMs.push_back (link.deliveredAtMs (end) - posted);

            return result;
        }
    };

    struct LinkRow
    {
        const char* name;
        SimulatedPhoneLink::Shape shape;
        size_t stateBytes;
        double minAudioBytesPerSecond;
        int maxGaps;
    };

    void PrintTo (const LinkRow& row, std::ostream* out) { *out << row.name; }

    class PhoneListeningOverALink : public testing::TestWithParam<LinkRow> {};

    // Whatever the link: a page within three seconds, states no more often
    // than their interval, and as much of the stream as the link can carry.
    TEST_P (PhoneListeningOverALink, KeepsPagesPromptAndTheStreamAsWholeAsTheLinkAllows)
    {
        const auto& row = GetParam();
        const auto listening = Listening::over (row.shape, row.stateBytes);

        ASSERT_EQ (listening.pageDelaysMs.size(), 2u) << "a page never went out";

        for (auto delay : listening.pageDelaysMs)
        {
            EXPECT_GE (delay, 0.0) << "a page never arrived";
            EXPECT_LE (delay, 3000.0);
        }

        EXPECT_GE (listening.audioBytesPerSecond, row.minAudioBytesPerSecond);
        EXPECT_LE (listening.gaps, row.maxGaps);

        const auto listenedMs = Listening::countToMs - Listening::selectMs;
        EXPECT_LE (listening.states, (int) (listenedMs / (double) PhoneSession::stateIntervalMs) + 1);

        RecordProperty ("audioBytesPerSecond", (int) listening.audioBytesPerSecond);
        RecordProperty ("gaps", listening.gaps);
        RecordProperty ("pageDelaysMs", juce::String (listening.pageDelaysMs[0], 0).toStdString() + " " + juce::String (listening.pageDelaysMs[1], 0).toStdString());
    }

    constexpr double megabits10 = 1.25e6;
    constexpr size_t shortLabelsState = 2800;   // 64 channels with short labels
    constexpr size_t longLabelsState = 5100;    // 64 channels with 48-character labels
    constexpr int anyGaps = 1 << 20;

    INSTANTIATE_TEST_SUITE_P (
        Links, PhoneListeningOverALink,
        testing::Values (
            // Fast links with a long or lossy round trip: the whole stream.
            LinkRow { "Fast150msEachWay", { megabits10, 150.0 }, shortLabelsState, 95000.0, 5 },
            LinkRow { "Fast200msEachWay", { megabits10, 200.0 }, shortLabelsState, 95000.0, 5 },
            LinkRow { "Fast100msEachWayLosing1Percent", { megabits10, 100.0, 0.01, 7 }, shortLabelsState, 95000.0, 5 },
            LinkRow { "Fast75msEachWayLosing3Percent", { megabits10, 75.0, 0.03, 11 }, shortLabelsState, 95000.0, 5 },
            // Links slower than the stream: pages first, audio what is left.
            LinkRow { "At700kbit", { 87500.0, 5.0 }, shortLabelsState, 60000.0, anyGaps },
            LinkRow { "At400kbit", { 50000.0, 5.0 }, shortLabelsState, 30000.0, anyGaps },
            LinkRow { "At200kbit", { 25000.0, 5.0 }, shortLabelsState, 10000.0, anyGaps },
            LinkRow { "At200kbit150msEachWay", { 25000.0, 150.0 }, shortLabelsState, 10000.0, anyGaps },
            // Links that cannot carry a state every interval.
            LinkRow { "At100kbitWithLongLabels", { 12500.0, 5.0 }, longLabelsState, 0.0, anyGaps },
            LinkRow { "At64kbit", { 8000.0, 5.0 }, shortLabelsState, 0.0, anyGaps }),
        [] (const testing::TestParamInfo<LinkRow>& row) { return std::string (row.param.name); });

    /** Feeds the room a link that acknowledges bytesPerSecond while written
        to, for ms, in passes of 10 ms; returns the time reached. */
    juce::int64 drain (PhoneLinkRoom& room, juce::int64 fromMs, juce::int64 ms, double bytesPerSecond,
                       std::uint64_t& written, size_t queued)
    {
        for (auto now = fromMs + 10; now <= fromMs + ms; now += 10)
        {
            written += (std::uint64_t) (bytesPerSecond / 100.0);
            room.observe (now, written, queued, 0.0);
        }

        return fromMs + ms;
    }

    TEST (PhoneLinkRoom, StartsWithAFixedRoomAndTheTextLimitAboveIt)
    {
        PhoneLinkRoom room;
        const auto first = PhoneLinkRoom::Rules().firstAudioBacklogBytes;

        EXPECT_EQ (room.audioRoom(), first);
        EXPECT_EQ (room.textRoom(), PhoneLinkRoom::Rules().minTextBacklogBytes);
        EXPECT_TRUE (room.mayQueueState (first - 1));
        EXPECT_FALSE (room.mayQueueState (first));
        EXPECT_TRUE (room.mayQueueAudio (first - 1000, 1000));
        EXPECT_FALSE (room.mayQueueAudio (first - 999, 1000)) << "the frame counts against the room";
    }

    TEST (PhoneLinkRoom, TimeWithNothingQueuedDoesNotLowerTheDrainRate)
    {
        PhoneLinkRoom room;
        std::uint64_t written = 0;
        room.observe (0, written, 2000, 0.0);
        auto now = drain (room, 0, 2000, 50000.0, written, 2000);
        ASSERT_NEAR (room.drainBytesPerSecond(), 50000.0, 2500.0);

        // A phone that listens to nothing: a small state now and then, taken at once.
        for (int i = 0; i < 20; ++i)
        {
            now += 350;
            room.observe (now, written, 0, 0.0);
        }

        EXPECT_NEAR (room.drainBytesPerSecond(), 50000.0, 2500.0);
        EXPECT_EQ (room.audioRoom(), 25000u);
    }

    TEST (PhoneLinkRoom, AStalledLinkFallsToTheFloorAndTheRoundTripWidensTheRoom)
    {
        PhoneLinkRoom room;
        std::uint64_t written = 0;
        room.observe (0, written, 10000, 0.0);
        auto now = drain (room, 0, 2000, 40000.0, written, 10000);
        EXPECT_EQ (room.audioRoom(), 20000u);

        room.observe (now + 10, written, 10000, 300.0);
        EXPECT_EQ (room.audioRoom(), 32000u) << "half a second beyond the 300 ms trip";

        // Queued, and nothing acknowledged, for as long as the samples kept
        // may wait for theirs.
        const auto stalledPasses = PhoneLinkRoom::Rules().samplesKept * PhoneLinkRoom::Rules().maxSampleMs / 10;

        for (int i = 1; i <= stalledPasses; ++i)
            room.observe (now + 10 + 10 * i, written, 10000, 300.0);

        EXPECT_EQ (room.drainBytesPerSecond(), 0.0);
        EXPECT_EQ (room.audioRoom(), PhoneLinkRoom::Rules().minAudioBacklogBytes);
    }

    TEST (PhoneLinkRoom, ItsCeilingIsASecondOfTheStreamAndTextAlwaysHasRoomBeyondAudio)
    {
        PhoneLinkRoom room;
        std::uint64_t written = 0;
        room.observe (0, written, 1, 0.0);
        drain (room, 0, 2000, 10.0e6, written, 1);

        EXPECT_EQ (room.audioRoom(), 96000u);
        EXPECT_EQ (room.textRoom(), 96000u + 2 * PhoneMessages::maxPayloadBytes);

        room.setStreamBytesPerSecond (192000.0);
        EXPECT_EQ (room.audioRoom(), 192000u);

        room.setStreamBytesPerSecond (std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ (room.audioRoom(), 192000u);
    }
}
} // namespace Norvane
