/*
 * Relays raw Ethernet frames between two interfaces on one worker thread. Each end gets a packet
 * socket bound to it; a frame read from one end waits in that lane's deque with a due time and is
 * sent out of the other end once due. The loop sets its ppoll timeout from the earliest due frame
 * in either lane, so frames leave on time without spinning, and the destructor wakes it through an
 * eventfd to stop. Counters are atomics, so a test thread can read them while the worker runs.
 */
#include "support/PacketRelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Norvane::Testing
{
namespace
{
    constexpr std::int64_t nsPerMs = 1'000'000;
    // Caps each ppoll, so the kernel drop statistics are still gathered while nothing is held.
    constexpr std::int64_t longestWaitNs = 20 * nsPerMs;
    // Frames read from one readable end per pass, so a busy direction cannot keep the other lane's
    // due frames waiting for long.
    constexpr int framesPerTake = 256;
    // Past this many frames held in one lane, new ones are counted as refused, which bounds the
    // relay's memory.
    constexpr size_t mostHeldFrames = 200000;
    constexpr size_t largestFrameBytes = ETH_FRAME_LEN + 4;   // one VLAN tag
    // The FORCE options below let a root process go past the system's socket buffer limits, so
    // bursts are not dropped before the relay reads them.
    constexpr int socketBufferBytes = 8 << 20;
    constexpr std::int64_t statisticsEveryNs = 100 * nsPerMs;

    std::int64_t nowNs()
    {
        using namespace std::chrono;
        return duration_cast<nanoseconds> (steady_clock::now().time_since_epoch()).count();
    }

    juce::String errorText (const juce::String& what)
    {
        return what + ": " + juce::String (std::strerror (errno));
    }

    /** A packet socket for every frame that comes in on that end. */
    ScopedSocket openEnd (const juce::String& end, juce::String& failure)
    {
        // An index of 0 means no interface by that name exists in the calling thread's namespace.
        const auto index = ::if_nametoindex (end.toRawUTF8());

        if (index == 0)
        {
            failure = errorText ("no interface " + end);
            return {};
        }

        // Protocol 0 takes nothing until the bind, so no frame of another
        // interface slips in before it.
        ScopedSocket socket (::socket (AF_PACKET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));

        if (! socket.isValid())
        {
            failure = errorText ("packet socket");
            return {};
        }

        // Frames this socket sends itself would otherwise come back to it.
        const int one = 1;
        ::setsockopt (socket.get(), SOL_PACKET, PACKET_IGNORE_OUTGOING, &one, sizeof (one));
        ::setsockopt (socket.get(), SOL_SOCKET, SO_RCVBUFFORCE, &socketBufferBytes, sizeof (socketBufferBytes));
        ::setsockopt (socket.get(), SOL_SOCKET, SO_SNDBUFFORCE, &socketBufferBytes, sizeof (socketBufferBytes));

        sockaddr_ll address {};
        address.sll_family = AF_PACKET;
        // ETH_P_ALL from the bind on: every protocol, but only on this one interface.
        address.sll_protocol = htons (ETH_P_ALL);
        address.sll_ifindex = (int) index;

        if (::bind (socket.get(), reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        {
            failure = errorText ("bind to " + end);
            return {};
        }

        return socket;
    }
}

PacketRelay::PacketRelay (const juce::String& deskEnd, const juce::String& phoneEnd, const Settings& settings)
{
    // Lane i always reads from ends[i] and sends out of ends[1 - i], so lane 0 carries the desk's
    // frames toward the phone.
    const Direction directions[] { settings.towardPhone, settings.towardDesk };

    for (int i = 0; i < 2; ++i)
    {
        lanes[i].settings = directions[i];
        // Seed 1 gives the lanes 2 and 3 and seed 2 gives 4 and 5, so no two lanes under different
        // seeds share a random sequence.
        lanes[i].random.seed (settings.seed * 2 + (std::uint32_t) i);
        lanes[i].losing = std::bernoulli_distribution (std::clamp (directions[i].loss, 0.0, 1.0));
    }

    ends[0] = openEnd (deskEnd, whyNot);

    // The phone's end is tried only when the desk's opened, so whyNot keeps the first failure.
    if (ends[0].isValid())
        ends[1] = openEnd (phoneEnd, whyNot);

    wake.reset (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC));

    if (! wake.isValid() && whyNot.isEmpty())
        whyNot = errorText ("eventfd");

    // Without all three descriptors the thread never starts and isRunning stays false.
    if (ends[0].isValid() && ends[1].isValid() && wake.isValid())
        worker = std::thread ([this] { run(); });
}

PacketRelay::~PacketRelay()
{
    stopping.store (true);

    if (wake.isValid())
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (wake.get(), &one, sizeof (one));
    }

    if (worker.joinable())
        worker.join();
}

void PacketRelay::run()
{
    std::vector<std::uint8_t> buffer (65536);
    auto lastStatisticsNs = nowNs();

    while (! stopping.load())
    {
        const auto now = nowNs();
        auto waitNs = longestWaitNs;

        for (int lane = 0; lane < 2; ++lane)
        {
            release (lane, now);

            if (! lanes[lane].held.empty())
                waitNs = std::min (waitNs, lanes[lane].held.front().dueNs - now);
        }

        if (now - lastStatisticsNs >= statisticsEveryNs)
        {
            collectKernelDrops();
            lastStatisticsNs = now;
        }

        pollfd entries[] { { ends[0].get(), POLLIN, 0 }, { ends[1].get(), POLLIN, 0 }, { wake.get(), POLLIN, 0 } };
        waitNs = std::max<std::int64_t> (waitNs, 0);
        // For example 20 ms becomes 0 seconds and 20'000'000 nanoseconds.
        const timespec wait { (time_t) (waitNs / 1'000'000'000), (long) (waitNs % 1'000'000'000) };

        if (::ppoll (entries, 3, &wait, nullptr) < 0)
        {
            if (errno == EINTR)
                continue;

            // Any other error ends the loop, and ended then makes isRunning false.
            break;
        }

        // Only the destructor writes the eventfd; frames still held are not sent.
        if (entries[2].revents != 0)
            break;

        for (int lane = 0; lane < 2; ++lane)
            if ((entries[lane].revents & POLLIN) != 0)
                take (lane, buffer);
    }

    collectKernelDrops();
    ended.store (true);
}

void PacketRelay::take (int laneIndex, std::vector<std::uint8_t>& buffer)
{
    auto& lane = lanes[laneIndex];

    for (int i = 0; i < framesPerTake; ++i)
    {
        sockaddr_ll from {};
        socklen_t fromLength = sizeof (from);
        // MSG_TRUNC makes n the frame's true length even when it passes the buffer, which the size
        // check below needs.
        const auto n = ::recvfrom (ends[laneIndex].get(), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                                   reinterpret_cast<sockaddr*> (&from), &fromLength);

        if (n < 0)
            return;

        // A second guard besides PACKET_IGNORE_OUTGOING, whose setsockopt result is not checked.
        if (from.sll_pkttype == PACKET_OUTGOING)
            continue;

        // At most 1518 bytes, a 1514-byte frame plus one VLAN tag; anything longer is dropped
        // rather than relayed.
        if ((size_t) n > largestFrameBytes)
        {
            ++oversizedFrames;
            continue;
        }

        // Loss is drawn before the held limit is checked, so a lost frame is never also counted as
        // refused.
        if (lane.losing (lane.random))
        {
            ++lane.lost;
            continue;
        }

        if (lane.held.size() >= mostHeldFrames)
        {
            ++lane.refused;
            continue;
        }

        // With a 50 ms delay a frame taken at t is due at t + 50 ms; the max with the last due
        // time keeps due times in order, so release and run need only look at the front.
        const auto due = std::max (nowNs() + lane.settings.delayMs * nsPerMs, lane.lastDueNs);
        lane.lastDueNs = due;
        lane.held.push_back ({ due, std::vector<std::uint8_t> (buffer.begin(), buffer.begin() + n) });
    }
}

void PacketRelay::release (int laneIndex, std::int64_t now)
{
    auto& lane = lanes[laneIndex];
    const auto out = ends[1 - laneIndex].get();

    while (! lane.held.empty() && lane.held.front().dueNs <= now)
    {
        const auto& frame = lane.held.front().frame;

        // The end's queue refuses a frame when a far bucket's queue is full.
        if (::send (out, frame.data(), frame.size(), MSG_DONTWAIT) == (ssize_t) frame.size())
            ++lane.forwarded;
        else
            ++lane.refused;

        lane.held.pop_front();
    }
}

void PacketRelay::collectKernelDrops()
{
    for (const auto& end : ends)
    {
        tpacket_stats statistics {};
        socklen_t length = sizeof (statistics);

        // Reading the statistics clears them, so they add up here.
        if (::getsockopt (end.get(), SOL_PACKET, PACKET_STATISTICS, &statistics, &length) == 0)
            missedFrames += statistics.tp_drops;
    }
}

juce::String PacketRelay::describe() const
{
    const auto lane = [] (const char* name, const Counts& counts)
    {
        return juce::String (name) + " " + juce::String ((juce::int64) counts.forwarded) + " forwarded, "
             + juce::String ((juce::int64) counts.lost) + " lost, " + juce::String ((juce::int64) counts.refused) + " refused";
    };

    return lane ("toward the phone", towardPhone()) + "; " + lane ("toward the desk", towardDesk())
         + "; missed " + juce::String ((juce::int64) missed()) + ", oversized " + juce::String ((juce::int64) oversized());
}

} // namespace Norvane::Testing
