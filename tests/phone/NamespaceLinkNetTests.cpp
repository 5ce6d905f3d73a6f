// The link the real-link phone tests run over, measured from its two ends:
// what a datagram takes each way and how many are lost, what a bulk transfer
// gets through each kind of bucket, and that nothing of it outlives it.

#include "phone/PhoneSocket.h"
#include "support/LoopbackSockets.h"
#include "support/NamespaceLink.h"
#include "support/NetworkNamespaceScope.h"
#include "support/SpawnedProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace Norvane
{
namespace
{
    using Testing::NamespaceLink;
    using Testing::NetworkNamespaceScope;
    using Testing::PacketRelay;
    using Testing::ScopedSocket;
    using Testing::SpawnedProgram;
    using Side = NamespaceLink::Side;

    std::int64_t nowNs()
    {
        using namespace std::chrono;
        return duration_cast<nanoseconds> (steady_clock::now().time_since_epoch()).count();
    }

    NamespaceLink::Shaping near (int kbitPerSecond) { return { kbitPerSecond, NamespaceLink::Place::near, 1000 }; }
    NamespaceLink::Shaping far (int kbitPerSecond, int queueMs) { return { kbitPerSecond, NamespaceLink::Place::far, queueMs }; }

    sockaddr_in addressOf (const juce::String& address, int port)
    {
        sockaddr_in result {};
        result.sin_family = AF_INET;
        result.sin_port = htons ((std::uint16_t) port);
        ::inet_pton (AF_INET, address.toRawUTF8(), &result.sin_addr);
        return result;
    }

    int localPort (int fd)
    {
        sockaddr_in local {};
        socklen_t length = sizeof (local);
        return ::getsockname (fd, reinterpret_cast<sockaddr*> (&local), &length) == 0 ? ntohs (local.sin_port) : -1;
    }

    /** A socket of that type made inside one side's namespace and bound to
        that side's address; invalid when the namespace cannot be entered. */
    ScopedSocket socketOn (const NamespaceLink& link, Side side, int type)
    {
        const NetworkNamespaceScope inside (link.namespaceOf (side));

        if (! inside.isInside())
            return {};

        ScopedSocket socket (::socket (AF_INET, type | SOCK_CLOEXEC, 0));
        const auto own = addressOf (side == Side::desk ? link.deskAddress() : link.phoneAddress(), 0);

        if (! socket.isValid() || ::bind (socket.get(), reinterpret_cast<const sockaddr*> (&own), sizeof (own)) != 0)
            return {};

        return socket;
    }

    class NamespaceLinkTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            const auto unavailable = NamespaceLink::unavailableBecause();

            if (unavailable.isNotEmpty())
                GTEST_SKIP() << unavailable.toStdString();
        }
    };

    //==============================================================================
    struct Crossing
    {
        const char* name;
        PacketRelay::Settings relay;
    };

    void PrintTo (const Crossing& row, std::ostream* out) { *out << row.name; }

    class LinkCrossing : public NamespaceLinkTest,
                         public testing::WithParamInterface<Crossing> {};

    struct Datagram
    {
        std::uint32_t sequence;
        std::int64_t sentNs;
        char padding[88];
    };

    /** What one direction's datagrams did. */
    struct Arrivals
    {
        int sent = 0;
        std::vector<std::uint32_t> sequences;
        std::vector<std::int64_t> delaysNs;

        void take (int fd)
        {
            Datagram datagram {};

            while (::recv (fd, &datagram, sizeof (datagram), MSG_DONTWAIT) == (ssize_t) sizeof (datagram))
            {
                sequences.push_back (datagram.sequence);
                delaysNs.push_back (nowNs() - datagram.sentNs);
            }
        }

        double medianDelayMs() const
        {
            auto sorted = delaysNs;
            std::sort (sorted.begin(), sorted.end());
            return sorted.empty() ? 0.0 : (double) sorted[sorted.size() / 2] / 1e6;
        }

        double leastDelayMs() const
        {
            return delaysNs.empty() ? 0.0 : (double) *std::min_element (delaysNs.begin(), delaysNs.end()) / 1e6;
        }
    };

    // Both ends live in this process and read one clock, so a datagram can
    // carry the time it left and the other end sees its one-way delay.
    TEST_P (LinkCrossing, DatagramsArriveLateByTheirWaysDelayInOrderAndAreLostAtItsRate)
    {
        constexpr int datagramsEachWay = 2000;
        constexpr std::int64_t spacingNs = 500'000;

        const auto& row = GetParam();
        NamespaceLink link ({ near (10000), near (10000) });
        ASSERT_TRUE (link.isUp()) << link.failure();
        const auto relay = link.startRelay (row.relay);
        ASSERT_TRUE (relay != nullptr && relay->isRunning()) << (relay != nullptr ? relay->failure() : "");

        ScopedSocket ends[] { socketOn (link, Side::desk, SOCK_DGRAM), socketOn (link, Side::phone, SOCK_DGRAM) };
        ASSERT_TRUE (ends[0].isValid() && ends[1].isValid());

        // Each end talks to the other only; a connected datagram socket in a
        // namespace of its own cannot reach anything else anyway.
        const sockaddr_in peers[] { addressOf (link.phoneAddress(), localPort (ends[1].get())),
                                    addressOf (link.deskAddress(), localPort (ends[0].get())) };

        for (int i = 0; i < 2; ++i)
            ASSERT_EQ (::connect (ends[i].get(), reinterpret_cast<const sockaddr*> (&peers[i]), sizeof (peers[i])), 0);

        // Address resolution first, so that no measured datagram waits for it.
        Arrivals arrivals[2];
        bool heard[2] {};

        for (int attempt = 0; attempt < 60 && ! (heard[0] && heard[1]); ++attempt)
        {
            const Datagram hello {};

            for (int i = 0; i < 2; ++i)
            {
                ::send (ends[i].get(), &hello, sizeof (hello), MSG_DONTWAIT);
                pollfd entry { ends[1 - i].get(), POLLIN, 0 };

                if (::poll (&entry, 1, 50) > 0)
                {
                    arrivals[i].take (ends[1 - i].get());
                    heard[i] = true;
                }
            }
        }

        ASSERT_TRUE (heard[0] && heard[1]) << "no datagram crossed the link";
        juce::Thread::sleep (row.relay.towardPhone.delayMs + row.relay.towardDesk.delayMs + 100);

        for (int i = 0; i < 2; ++i)
        {
            arrivals[i].take (ends[1 - i].get());
            arrivals[i] = {};
        }

        const auto startNs = nowNs();
        const auto longestDelayNs = (std::int64_t) std::max (row.relay.towardPhone.delayMs, row.relay.towardDesk.delayMs) * 1'000'000;
        const auto endNs = startNs + datagramsEachWay * spacingNs + longestDelayNs + 500'000'000;

        while (nowNs() < endNs)
        {
            const auto due = std::min<std::int64_t> (datagramsEachWay, (nowNs() - startNs) / spacingNs + 1);

            for (int i = 0; i < 2; ++i)
            {
                // A socket that is full after a late wake-up takes the rest
                // on a later pass; only what went out counts as sent.
                while (arrivals[i].sent < due)
                {
                    Datagram datagram {};
                    datagram.sequence = (std::uint32_t) arrivals[i].sent;
                    datagram.sentNs = nowNs();

                    if (::send (ends[i].get(), &datagram, sizeof (datagram), MSG_DONTWAIT) != (ssize_t) sizeof (datagram))
                        break;

                    ++arrivals[i].sent;
                }
            }

            pollfd entries[] { { ends[1].get(), POLLIN, 0 }, { ends[0].get(), POLLIN, 0 } };
            ::poll (entries, 2, 1);

            for (int i = 0; i < 2; ++i)
                arrivals[i].take (ends[1 - i].get());
        }

        const PacketRelay::Direction directions[] { row.relay.towardPhone, row.relay.towardDesk };
        const char* names[] { "toward the phone", "toward the desk" };

        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE (names[i]);
            const auto& arrived = arrivals[i];
            const auto& direction = directions[i];
            const auto lost = arrived.sent - (int) arrived.sequences.size();
            const auto expected = arrived.sent * direction.loss;
            const auto spread = 5.0 * std::sqrt (expected * (1.0 - direction.loss)) + 2.0;

            EXPECT_NEAR (lost, expected, spread);
            EXPECT_TRUE (std::is_sorted (arrived.sequences.begin(), arrived.sequences.end())) << "datagrams overtook each other";
            EXPECT_GE (arrived.leastDelayMs(), direction.delayMs);
            EXPECT_LE (arrived.medianDelayMs(), direction.delayMs + 10.0);

            RecordProperty (std::string (i == 0 ? "towardPhone" : "towardDesk") + "MedianMs", (int) std::lround (arrived.medianDelayMs()));
            RecordProperty (std::string (i == 0 ? "towardPhone" : "towardDesk") + "Lost", lost);
            std::printf ("[ link     ] %s %s: %d of %d lost, one way %.1f ms at least, %.1f ms median\n", row.name, names[i],
                         lost, arrived.sent, arrived.leastDelayMs(), arrived.medianDelayMs());
        }
    }

    PacketRelay::Direction lagging (int delayMs, double loss = 0.0) { return { delayMs, loss }; }

    INSTANTIATE_TEST_SUITE_P (
        Relays, LinkCrossing,
        testing::Values (Crossing { "Even150ms", { lagging (150), lagging (150), 11 } },
                         Crossing { "Even100msLosing1Percent", { lagging (100, 0.01), lagging (100, 0.01), 12 } },
                         Crossing { "Even75msLosing3Percent", { lagging (75, 0.03), lagging (75, 0.03), 13 } },
                         Crossing { "UnevenLossAndDelay", { lagging (20, 0.05), lagging (80), 14 } }),
        [] (const testing::TestParamInfo<Crossing>& row) { return std::string (row.param.name); });

    //==============================================================================
    struct Bottleneck
    {
        const char* name;
        NamespaceLink::Settings shaping;
        int delayMs;                    // each way
        int leastUnacknowledgedBytes;   // what the desk must see in flight at some point
    };

    void PrintTo (const Bottleneck& row, std::ostream* out) { *out << row.name; }

    class LinkBottleneck : public NamespaceLinkTest,
                           public testing::WithParamInterface<Bottleneck> {};

    /** Bytes sent and not yet acknowledged: the queues along the path and
        what is on its way, but not what waits in the socket unsent. */
    int unacknowledgedBytes (int fd)
    {
        int queued = 0;
        int unsent = 0;

        if (::ioctl (fd, SIOCOUTQ, &queued) != 0 || ::ioctl (fd, SIOCOUTQNSD, &unsent) != 0)
            return 0;

        return queued - unsent;
    }

    /** Sends from the desk as fast as the socket takes it, on a thread of its
        own that ends within a few milliseconds of stop. */
    class BulkSender final
    {
    public:
        explicit BulkSender (int fd)
            : worker ([this, fd]
              {
                  const std::vector<char> chunk (65536, 'x');
                  const auto giveUpNs = nowNs() + 20'000'000'000;

                  while (! stopping.load() && nowNs() < giveUpNs)
                  {
                      pollfd entry { fd, POLLOUT, 0 };

                      if (::poll (&entry, 1, 10) > 0 && ::send (fd, chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0
                          && errno != EAGAIN)
                          break;

                      mostUnacknowledged.store (std::max (mostUnacknowledged.load(), unacknowledgedBytes (fd)));
                  }
              })
        {
        }

        ~BulkSender()
        {
            stopping.store (true);
            worker.join();
        }

        std::atomic<int> mostUnacknowledged { 0 };

    private:
        std::atomic<bool> stopping { false };
        std::thread worker;
    };

    // What tbf lets through is measured at the frame: a full frame carries
    // 1448 bytes of TCP payload in 1514.
    constexpr double fullFrameBytes = 1514.0;
    constexpr double payloadPerFrameByte = 1448.0 / fullFrameBytes;

    TEST_P (LinkBottleneck, ABulkTransferToThePhoneRunsAtTheBucketsRateWithItsQueueUnacknowledgedAtTheDesk)
    {
        constexpr std::int64_t settleNs = 1'500'000'000;
        constexpr std::int64_t measureNs = 3'500'000'000;

        const auto& row = GetParam();
        NamespaceLink link (row.shaping);
        ASSERT_TRUE (link.isUp()) << link.failure();
        const auto relay = link.startRelay ({ lagging (row.delayMs), lagging (row.delayMs), 21 });
        ASSERT_TRUE (relay != nullptr && relay->isRunning()) << (relay != nullptr ? relay->failure() : "");

        const auto listener = socketOn (link, Side::desk, SOCK_STREAM);
        ASSERT_TRUE (listener.isValid());
        ASSERT_EQ (::listen (listener.get(), 1), 0);

        const auto phone = socketOn (link, Side::phone, SOCK_STREAM);
        ASSERT_TRUE (phone.isValid());
        const auto desk = addressOf (link.deskAddress(), localPort (listener.get()));
        ASSERT_EQ (::connect (phone.get(), reinterpret_cast<const sockaddr*> (&desk), sizeof (desk)), 0) << std::strerror (errno);

        pollfd pending { listener.get(), POLLIN, 0 };
        ASSERT_EQ (::poll (&pending, 1, 3000), 1);
        const ScopedSocket accepted (::accept4 (listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        ASSERT_TRUE (accepted.isValid());

        char algorithm[16] {};
        socklen_t algorithmLength = sizeof (algorithm);
        ASSERT_EQ (::getsockopt (accepted.get(), IPPROTO_TCP, TCP_CONGESTION, algorithm, &algorithmLength), 0);
        EXPECT_STREQ (algorithm, row.shaping.congestionControl.toRawUTF8()) << "the desk's congestion control";

        // The rate between two arrivals after the start, counting what came
        // with the later one: the reader's own wake-ups then do not blur it.
        std::int64_t received = 0;
        std::int64_t firstNs = 0, firstReceived = 0, lastNs = 0, lastReceived = 0;
        const auto startNs = nowNs();

        {
            BulkSender sender (accepted.get());
            std::vector<char> buffer (1 << 16);

            while (nowNs() < startNs + settleNs + measureNs)
            {
                pollfd entry { phone.get(), POLLIN, 0 };

                if (::poll (&entry, 1, 10) <= 0)
                    continue;

                const auto n = ::recv (phone.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
                ASSERT_NE (n, 0) << "the desk closed";

                if (n < 0)
                    continue;

                received += n;
                const auto now = nowNs();

                if (now < startNs + settleNs)
                    continue;

                if (firstNs == 0)
                {
                    firstNs = now;
                    firstReceived = received;
                }

                lastNs = now;
                lastReceived = received;
            }

            ASSERT_GT (lastNs - firstNs, measureNs / 2) << "too little arrived to measure";
            const auto bytesPerSecond = (double) (lastReceived - firstReceived) * 1e9 / (double) (lastNs - firstNs);
            const auto rate = row.shaping.towardPhone.kbitPerSecond * 1000.0 / 8.0;

            EXPECT_GE (bytesPerSecond, 0.85 * rate * payloadPerFrameByte);
            // Two things let a slow bucket look faster over a few seconds: a
            // sender that lets its queue run dry even once gets a burst through
            // at once, and a reader that wakes late for the first arrival
            // starts the clock up to a frame late. At 64 kbit together they
            // are most of a second's worth.
            const auto seconds = (double) (lastNs - firstNs) / 1e9;
            EXPECT_LE ((double) (lastReceived - firstReceived),
                       (1.03 * rate * seconds + NamespaceLink::bucketBurstBytes + fullFrameBytes) * payloadPerFrameByte);
            EXPECT_GE (sender.mostUnacknowledged.load(), row.leastUnacknowledgedBytes);

            RecordProperty ("bytesPerSecond", (int) bytesPerSecond);
            RecordProperty ("mostUnacknowledgedBytes", sender.mostUnacknowledged.load());
            std::printf ("[ link     ] %s: %.0f B/s of payload (the bucket lets %.0f through), at most %d B unacknowledged; relay %s\n",
                         row.name, bytesPerSecond, rate * payloadPerFrameByte, sender.mostUnacknowledged.load(),
                         relay->describe().toRawUTF8());
        }

        // Frames longer than the MTU would mean an end still segments late.
        EXPECT_EQ (relay->oversized(), 0u);
        EXPECT_EQ (relay->missed(), 0u);
    }

    INSTANTIATE_TEST_SUITE_P (
        Buckets, LinkBottleneck,
        // A sender faster than a bucket keeps more than the bucket's burst
        // queued in it, at the desk's own end where the bucket is near.
        testing::Values (Bottleneck { "Near10Mbit", { near (10000), near (10000) }, 0, 2 * NamespaceLink::bucketBurstBytes },
                         // The round trip holds 125 kB at this rate.
                         Bottleneck { "Near10MbitOver100msRoundTrip", { near (10000), near (10000) }, 50, 60000 },
                         // The far queue fills, and only the desk's unacknowledged bytes tell of it.
                         Bottleneck { "Far200kbitWith3sQueue", { far (200, 3000), {} }, 3, 25000 },
                         // Its second of queue is 8 kB at this rate.
                         Bottleneck { "Near64kbit", { near (64), near (64) }, 3, 8000 }),
        [] (const testing::TestParamInfo<Bottleneck>& row) { return std::string (row.param.name); });

    //==============================================================================
    juce::StringArray linesOf (const NamespaceLink& link, Side side, const juce::StringArray& command)
    {
        const NetworkNamespaceScope inside (link.namespaceOf (side));

        if (! inside.isInside())
            return { "not inside" };

        const auto result = SpawnedProgram::run (command);
        auto lines = juce::StringArray::fromLines (result.output);
        lines.removeEmptyStrings();
        return lines;
    }

    TEST_F (NamespaceLinkTest, ReachesNothingButItsOtherEndAndLeavesNoNamespaceBehind)
    {
        juce::StringArray names;

        {
            NamespaceLink link ({ near (1000), far (500, 2000) });
            ASSERT_TRUE (link.isUp()) << link.failure();
            names = link.namespaceNames();

            for (const auto& name : names)
                EXPECT_TRUE (juce::File (NetworkNamespaceScope::pathOf (name)).exists()) << name;

            const std::pair<Side, int> expectedLinks[] { { Side::desk, 2 }, { Side::relay, 3 }, { Side::phone, 2 } };

            for (const auto& [side, count] : expectedLinks)
            {
                SCOPED_TRACE (link.namespaceOf (side).toStdString());
                EXPECT_EQ (linesOf (link, side, { "ip", "-o", "link", "show" }).size(), count);

                // Besides the kernel's own local routes, the link's /24 is
                // the only way anywhere.
                for (const auto& family : { "-4", "-6" })
                {
                    for (const auto& route : linesOf (link, side, { "ip", family, "route", "show", "table", "all" }))
                    {
                        if (! route.contains (" table local ") && ! route.contains (" dev lo "))
                        {
                            EXPECT_TRUE (route.startsWith ("10.214.0.0/24 ")) << route;
                        }
                    }
                }
            }
        }

        for (const auto& name : names)
            EXPECT_FALSE (juce::File (NetworkNamespaceScope::pathOf (name)).exists()) << name;
    }
}
} // namespace Norvane
