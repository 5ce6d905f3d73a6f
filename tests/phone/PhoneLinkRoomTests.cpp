#include <gtest/gtest.h>

#include "phone/PhoneLinkPass.h"
#include "phone/PhoneLinkRoom.h"
#include "phone/PhoneMessages.h"
#include "phone/WebSocketFrames.h"
#include "support/ListeningPlan.h"
#include "support/SimulatedPhoneLink.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace Norvane
{
namespace
{
    using Testing::SimulatedPhoneLink;
    using Testing::selectingAfterIdling;
    using Testing::steppingDown;

    constexpr double streamBytesPerMs = 96.0;   // 48 kHz, 16 bits
    constexpr size_t pageBytes = 120;
    constexpr double stateEveryMs = 350.0;      // what the phone expects of its labels

    constexpr double countAfterSelectMs = 3000.0;
    constexpr double listenMs = 30000.0;

    struct LinkRow
    {
        const char* name;
        SimulatedPhoneLink::Shape shape;
        size_t stateBytes;
        std::optional<double> minAudioBytesPerSecond;   // from countAfterSelectMs on
        std::optional<int> maxGaps;                     // from countAfterSelectMs on
        Testing::ListeningPlan plan { .idleMs = 2000.0 };
    };

    void PrintTo (const LinkRow& row, std::ostream* out) { *out << row.name; }

    /** One phone paired over a simulated link, taking states, then listening,
        with the desk's own choices (PhoneLinkPass) in the order its connection
        thread makes them each pass: a due state, new chat, then the audio the
        ring has gathered since the last pass. */
    struct Listening
    {
        static constexpr double passMs = 10.0;

        double audioBytesPerSecond = 0.0;
        int gaps = 0;
        int gapsJustAfterSelect = 0;
        double statesPerSecond = 0.0;
        std::vector<double> pageDelaysMs;

        static Listening over (const LinkRow& row)
        {
            SimulatedPhoneLink link (row.shape);
            PhoneLinkPass pass (link, PhoneLinkRoom::Rules());
            Listening result;

            const auto& plan = row.plan;
            const auto selectMs = plan.idleMs;
            const auto countFromMs = selectMs + countAfterSelectMs;
            const auto countToMs = selectMs + listenMs;

            struct Sent { std::uint64_t end; size_t payload; };
            std::vector<Sent> audio;
            std::vector<std::pair<double, std::uint64_t>> pages;   // posted, stream end

            size_t pagesPosted = 0;
            double pagePostedMs = -1.0;
            double ring = 0.0;
            bool dropping = false;
            bool stepped = false;
            int states = 0;

            const auto write = [&] (size_t bytes)
            {
                pass.wrote (bytes);
                return link.write (bytes);
            };

            for (double now = 0.0; now < countToMs; now += passMs)
            {
                link.advanceTo (now);

                if (plan.step.bytesPerSecond > 0.0 && ! stepped && now >= selectMs + plan.step.afterSelectMs)
                {
                    link.setBytesPerSecond (plan.step.bytesPerSecond);
                    stepped = true;
                }

                if (pass.takeStateTurn())
                {
                    write (WebSocketFrames::frameBytes (row.stateBytes));

                    if (now >= countFromMs)
                        ++states;
                }

                if (pagePostedMs < 0.0 && pagesPosted < std::size (plan.pages) && now >= selectMs + plan.pages[pagesPosted].afterSelectMs)
                    pagePostedMs = now;

                if (pagePostedMs >= 0.0 && pass.mayQueueChat())
                {
                    pages.push_back ({ pagePostedMs, write (WebSocketFrames::frameBytes (pageBytes)) });
                    pagePostedMs = -1.0;
                    ++pagesPosted;
                }

                if (now >= selectMs)
                {
                    ring += streamBytesPerMs * passMs;
                    const auto payload = (size_t) ring;
                    ring -= (double) payload;

                    const auto frameBytes = WebSocketFrames::frameBytes (payload);

                    if (pass.mayQueueAudio (frameBytes))
                    {
                        audio.push_back ({ write (frameBytes), payload });
                        dropping = false;
                    }
                    else
                    {
                        if (! dropping)
                            ++(now >= countFromMs ? result.gaps : result.gapsJustAfterSelect);

                        dropping = true;
                    }
                }

                pass.endPass();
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
            result.statesPerSecond = states * 1000.0 / (countToMs - countFromMs);

            for (const auto& [posted, end] : pages)
                result.pageDelaysMs.push_back (link.deliveredAtMs (end) - posted);

            return result;
        }
    };

    class PhoneListeningOverALink : public testing::TestWithParam<LinkRow> {};

    // Whatever the link: pages in time, states at their pace or as often as
    // the link carries them, and as much of the stream as the link allows.
    TEST_P (PhoneListeningOverALink, KeepsPagesPromptAndTheStreamAsWholeAsTheLinkAllows)
    {
        const auto& row = GetParam();
        const auto listening = Listening::over (row);

        ASSERT_EQ (listening.pageDelaysMs.size(), 2u) << "a page never went out";

        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_GE (listening.pageDelaysMs[i], 0.0) << "page " << i + 1 << " never arrived";
            EXPECT_LE (listening.pageDelaysMs[i], row.plan.pages[i].withinMs) << "page " << i + 1;
        }

        if (row.minAudioBytesPerSecond.has_value())
            EXPECT_GE (listening.audioBytesPerSecond, *row.minAudioBytesPerSecond);

        if (row.maxGaps.has_value())
            EXPECT_LE (listening.gaps, *row.maxGaps);

        if (row.plan.mostGapsJustAfterSelect.has_value())
            EXPECT_LE (listening.gapsJustAfterSelect, *row.plan.mostGapsJustAfterSelect);

        // At most one state an interval; at least half of what the slowest
        // rate this link has can carry, up to that pace.
        const auto& step = row.plan.step;
        const auto slowest = step.bytesPerSecond > 0.0 ? std::min (row.shape.bytesPerSecond, step.bytesPerSecond) : row.shape.bytesPerSecond;
        const auto carried = slowest / (double) WebSocketFrames::frameBytes (row.stateBytes);
        EXPECT_LE (listening.statesPerSecond, 1000.0 / stateEveryMs + 1000.0 / (listenMs - countAfterSelectMs));
        EXPECT_GE (listening.statesPerSecond, 0.5 * std::min (1000.0 / stateEveryMs, carried)) << "states fall behind";

        RecordProperty ("audioBytesPerSecond", (int) listening.audioBytesPerSecond);
        RecordProperty ("gaps", listening.gaps);
        RecordProperty ("gapsJustAfterSelect", listening.gapsJustAfterSelect);
        RecordProperty ("statesPerSecondX100", (int) (listening.statesPerSecond * 100.0));
        RecordProperty ("pageDelaysMs", juce::String (listening.pageDelaysMs[0], 0).toStdString() + " " + juce::String (listening.pageDelaysMs[1], 0).toStdString());
    }

    constexpr double megabits10 = 1.25e6;
    constexpr size_t shortLabelsState = 2800;   // 64 channels with short labels
    constexpr size_t longLabelsState = 5100;    // 64 channels with 48-character labels
    constexpr std::optional<double> noAudioExpected {};
    constexpr std::optional<int> anyGaps {};

    INSTANTIATE_TEST_SUITE_P (
        Links, PhoneListeningOverALink,
        testing::Values (
            // Fast links with a long or lossy round trip: the whole stream.
            LinkRow { "Fast150msEachWay", { megabits10, 150.0 }, shortLabelsState, 95000.0, 5 },
            LinkRow { "Fast200msEachWay", { megabits10, 200.0 }, shortLabelsState, 95000.0, 5 },
            LinkRow { "Fast100msEachWayLosing1Percent", { megabits10, 100.0, 0.01, 7 }, shortLabelsState, 95000.0, 5 },
            LinkRow { "Fast75msEachWayLosing3Percent", { megabits10, 75.0, 0.03, 11 }, shortLabelsState, 95000.0, 5 },
            // A phone that idles before it listens starts as one that selected at once.
            selectingAfterIdling (10000.0, LinkRow { "Fast150msEachWaySelectingAfterIdling10s", { megabits10, 150.0 }, shortLabelsState, 95000.0, 5 }),
            // Links slower than the stream: pages first, audio what is left.
            LinkRow { "At700kbit", { 87500.0, 5.0 }, shortLabelsState, 60000.0, anyGaps },
            LinkRow { "At400kbit", { 50000.0, 5.0 }, shortLabelsState, 30000.0, anyGaps },
            LinkRow { "At200kbit", { 25000.0, 5.0 }, shortLabelsState, 10000.0, anyGaps },
            LinkRow { "At200kbit150msEachWay", { 25000.0, 150.0 }, shortLabelsState, 10000.0, anyGaps },
            // Links that cannot carry a state every interval.
            LinkRow { "At100kbitWithLongLabels", { 12500.0, 5.0 }, longLabelsState, noAudioExpected, anyGaps },
            LinkRow { "At64kbit", { 8000.0, 5.0 }, shortLabelsState, noAudioExpected, anyGaps },
            // A fast link that slows while the phone listens: what was queued
            // drains, and the desk adds little to it. About 55 KB queued at
            // the step takes 7 s at 64 kbit/s and 2.3 s at 200 kbit/s.
            steppingDown ({ 10000.0, 8000.0 }, { 15000.0, 5000.0 }, { 17000.0, 3000.0 },
                          LinkRow { "From10MbitTo64kbit", { megabits10, 0.0 }, shortLabelsState, noAudioExpected, anyGaps }),
            steppingDown ({ 10000.0, 25000.0 }, { 11000.0, 2500.0 }, { 17000.0, 3000.0 },
                          LinkRow { "From10MbitTo200kbit", { megabits10, 0.0 }, shortLabelsState, noAudioExpected, anyGaps })),
        [] (const testing::TestParamInfo<LinkRow>& row) { return std::string (row.param.name); });

    enum class Limit { roomOrNetwork, desk };

    /** Feeds the room a link that acknowledges bytesPerSecond while written
        to, for ms, in passes of 10 ms; returns the time reached. */
    juce::int64 drain (PhoneLinkRoom& room, juce::int64 fromMs, juce::int64 ms, double bytesPerSecond,
                       std::uint64_t& written, size_t queued, Limit limit = Limit::roomOrNetwork, double roundTripMs = 0.0)
    {
        for (auto now = fromMs + 10; now <= fromMs + ms; now += 10)
        {
            written += (std::uint64_t) (bytesPerSecond / 100.0);
            room.observe (now, written, queued, roundTripMs, limit == Limit::roomOrNetwork);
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
        room.observe (0, written, 2000, 0.0, false);
        auto now = drain (room, 0, 2000, 50000.0, written, 2000);
        ASSERT_NEAR (room.drainBytesPerSecond(), 50000.0, 2500.0);

        // A phone that listens to nothing: a small state now and then, taken at once.
        for (int i = 0; i < 20; ++i)
        {
            now += 350;
            room.observe (now, written, 0, 0.0, false);
        }

        EXPECT_NEAR (room.drainBytesPerSecond(), 50000.0, 2500.0);
        EXPECT_EQ (room.audioRoom(), 25000u);
    }

    TEST (PhoneLinkRoom, AStalledLinkFallsToTheFloorAndTheRoundTripWidensTheRoom)
    {
        PhoneLinkRoom room;
        std::uint64_t written = 0;
        room.observe (0, written, 10000, 0.0, true);
        auto now = drain (room, 0, 2000, 40000.0, written, 10000);
        EXPECT_EQ (room.audioRoom(), 20000u);

        room.observe (now + 10, written, 10000, 300.0, true);
        EXPECT_EQ (room.audioRoom(), 32000u) << "half a second beyond the 300 ms trip";

        // A phone that froze with the room full: queued, and nothing
        // acknowledged, for a few seconds, well short of the stall that ends
        // the link.
        constexpr int stalledMs = 4000;

        for (int i = 1; i <= stalledMs / 10; ++i)
            room.observe (now + 10 + 10 * i, written, 10000, 300.0, true);

        EXPECT_EQ (room.drainBytesPerSecond(), 0.0);
        EXPECT_EQ (room.audioRoom(), PhoneLinkRoom::Rules().minAudioBacklogBytes);
    }

    // An idle phone's states on a long trip, taken one by one, look like a
    // slow link; only the room or the network being the limit says it is one.
    TEST (PhoneLinkRoom, SamplesTheDeskLimitedRaiseTheRoomButNeverLowerIt)
    {
        constexpr double statesOverATrip = 7000.0;
        const auto first = PhoneLinkRoom::Rules().firstAudioBacklogBytes;

        PhoneLinkRoom room;
        std::uint64_t written = 0;
        room.observe (0, written, 2800, 300.0, false);
        auto now = drain (room, 0, 10000, statesOverATrip, written, 2800, Limit::desk, 300.0);
        EXPECT_NEAR (room.drainBytesPerSecond(), statesOverATrip, 500.0) << "they were measured";
        EXPECT_EQ (room.audioRoom(), first) << "but do not narrow the first room";

        now = drain (room, now, 2000, 80000.0, written, 2800, Limit::desk, 300.0);
        EXPECT_EQ (room.audioRoom(), 64000u) << "a quiet fast link widens it";

        now = drain (room, now, 10000, statesOverATrip, written, 2800, Limit::desk, 300.0);
        EXPECT_EQ (room.audioRoom(), 64000u) << "and idling keeps it";

        // The link itself slows: within about a second and a sample.
        now = drain (room, now, 2500, 8000.0, written, 2800, Limit::roomOrNetwork, 300.0);
        EXPECT_NEAR (room.drainBytesPerSecond(), 8000.0, 500.0);
        EXPECT_NEAR ((double) room.audioRoom(), 6400.0, 400.0);
    }

    // A link that slows shows it in a queue that grows, before that queue
    // reaches the room.
    TEST (PhoneLinkRoom, AQueueGrowingBelowTheRoomLowersTheRateWithinASecondAndASample)
    {
        PhoneLinkRoom room;
        std::uint64_t written = 0;
        room.observe (0, written, 1000, 0.0, false);
        auto now = drain (room, 0, 2000, 96000.0, written, 1000, Limit::desk);
        ASSERT_NEAR (room.drainBytesPerSecond(), 96000.0, 5000.0);
        ASSERT_GE (room.audioRoom(), 48000u);

        // The desk writes 50 kB/s; the phone now takes 20 kB/s, and the
        // queue, below the room, grows by the difference for a second and
        // a half.
        size_t queued = 1000;

        for (int pass = 1; pass <= 150 && room.drainBytesPerSecond() > 50000.0; ++pass)
        {
            written += 500;
            queued += 500 - 200;
            ASSERT_LT (queued, room.audioRoom()) << "the room was never the limit";
            room.observe (now + 10 * pass, written, queued, 0.0, false);
        }

        EXPECT_NEAR (room.drainBytesPerSecond(), 20000.0, 1500.0);
    }

    TEST (PhoneLinkRoom, ItsCeilingIsASecondOfTheStreamAndTextAlwaysHasRoomBeyondAudio)
    {
        PhoneLinkRoom room;
        std::uint64_t written = 0;
        room.observe (0, written, 1, 0.0, false);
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
