/*
 * Builds a three-namespace test network, desk to relay to phone, from two veth pairs with offloads
 * off, optional token-bucket shaping in each direction and an optional congestion control, by
 * running ip, tc and ethtool inside each namespace. Namespace names carry the process id and a
 * per-process counter, and the namespaces of dead processes are deleted before a new link is
 * built. A failing step stores its command and output in whyDown and stops the build. The
 * destructor deletes every namespace that was made.
 */
#include "support/NamespaceLink.h"

#include "phone/PhoneSocket.h"
#include "support/LoopbackSockets.h"
#include "support/NetworkNamespaceScope.h"
#include "support/SpawnedProgram.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <linux/if_ether.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Norvane::Testing
{
namespace
{
    // Every namespace made here starts with this prefix, which removeLeftovers relies on to find
    // them.
    constexpr const char* prefix = "tvx-";
    constexpr int runningWaitMs = 3000;

    // One letter per side keeps names such as tvx-d-1234-0 short; removeLeftovers recognises link
    // namespaces by this one-letter second field.
    juce::String shortName (NamespaceLink::Side side)
    {
        switch (side)
        {
            case NamespaceLink::Side::desk:  return "d";
            case NamespaceLink::Side::relay: return "r";
            case NamespaceLink::Side::phone: return "p";
        }

        return "x";
    }

    // Without segmentation offloads the sender cuts MTU-sized frames itself,
    // without receive offload nothing is merged on the way in, and without
    // transmit checksum offload every checksum is finished before a frame
    // leaves: the relay sees, and forwards, what a real wire would carry.
    juce::StringArray offloadsOff (const juce::String& end)
    {
        return { "ethtool", "-K", end, "tso", "off", "gso", "off", "gro", "off", "tx", "off" };
    }

    // Builds a tbf root qdisc command with the rate in kbit/s, the fixed burst in bytes and the
    // longest time a packet may wait in the queue. For example, ("a0", 1000, 100) gives rate
    // 1000kbit and latency 100ms. The verb "change" alters an existing qdisc in place.
    juce::StringArray bucket (const juce::String& end, int kbitPerSecond, int queueMs, const char* verb = "add")
    {
        return { "tc", "qdisc", verb, "dev", end, "root", "tbf",
                 "rate", juce::String (kbitPerSecond) + "kbit", "burst", juce::String (NamespaceLink::bucketBurstBytes) + "b",
                 "latency", juce::String (queueMs) + "ms" };
    }

    // Reads the interface's flags through a datagram socket; the end counts only when it is both
    // up and running.
    bool isRunning (const char* end)
    {
        const ScopedSocket probe (::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        ifreq request {};
        std::strncpy (request.ifr_name, end, IFNAMSIZ - 1);

        return probe.isValid()
            && ::ioctl (probe.get(), SIOCGIFFLAGS, &request) == 0
            && (request.ifr_flags & IFF_UP) != 0
            && (request.ifr_flags & IFF_RUNNING) != 0;
    }

    juce::String probeOnce()
    {
        // Each check returns a reason; an empty string means the link can be built here.
        if (::geteuid() != 0)
            return "network namespaces need root";

        for (auto* program : { "ip", "tc", "ethtool" })
            if (SpawnedProgram::locate (program).isEmpty())
                return juce::String (program) + " is not installed";

        // Named with the pid so that removeLeftovers can delete it if this process dies before the
        // deletion below.
        const auto name = juce::String (prefix) + "probe-" + juce::String (::getpid());
        const auto added = SpawnedProgram::run ({ "ip", "netns", "add", name });

        if (! added.succeeded())
            return "no network namespace can be made here: " + added.output;

        juce::String reason;

        {
            const NetworkNamespaceScope inside (name);

            if (! inside.isInside())
            {
                reason = inside.failure();
            }
            else
            {
                // Tries the same kinds of step the real build uses, a veth pair, offload changes
                // and a token bucket, so a machine that lacks any of them is found here.
                for (const auto& step : { juce::StringArray { "ip", "link", "add", "a0", "type", "veth", "peer", "name", "b0" },
                                          offloadsOff ("a0"),
                                          bucket ("a0", 1000, 100) })
                {
                    const auto result = SpawnedProgram::run (step);

                    if (! result.succeeded())
                    {
                        reason = step.joinIntoString (" ") + ": " + result.output;
                        break;
                    }
                }

                // Raw packet sockets are also needed; their absence is reported only when every
                // earlier step succeeded.
                const ScopedSocket packets (::socket (AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0));

                if (reason.isEmpty() && ! packets.isValid())
                    reason = juce::String ("no packet socket: ") + juce::String (std::strerror (errno));
            }
        }

        // Deleted whether the steps succeeded or not; the test veth pair goes with it.
        SpawnedProgram::run ({ "ip", "netns", "del", name });
        return reason;
    }
}

juce::String NamespaceLink::unavailableBecause()
{
    // A function-local static, so the probe runs once per process and every later call returns the
    // same reason.
    static const juce::String reason = probeOnce();
    return reason;
}

void NamespaceLink::removeLeftovers()
{
    for (const auto& entry : juce::File ("/run/netns").findChildFiles (juce::File::findFiles, false, juce::String (prefix) + "*"))
    {
        // tvx-d-<pid>-<n>, tvx-r-..., tvx-p-..., and a probe's tvx-probe-<pid>
        const auto fields = juce::StringArray::fromTokens (entry.getFileName(), "-", {});
        // Link names split into four fields with a one-letter side, and probe names into three;
        // anything else that carries the prefix is left alone.
        const auto ours = (fields.size() == 4 && fields[1].length() == 1) || (fields.size() == 3 && fields[1] == "probe");

        if (! ours || fields[2].isEmpty() || ! fields[2].containsOnly ("0123456789"))
            continue;

        const auto pid = (pid_t) fields[2].getIntValue();

        // kill with signal 0 only tests whether the process exists; ESRCH means it is gone, so its
        // namespace is deleted. Namespaces of a live owner, such as another test process, are
        // kept.
        if (pid > 0 && pid != ::getpid() && ::kill (pid, 0) != 0 && errno == ESRCH)
            SpawnedProgram::run ({ "ip", "netns", "del", entry.getFileName() });
    }
}

NamespaceLink::NamespaceLink (const Settings& settings)
{
    // Shared by all instances, so two links in one process get different tags, for example 1234-0
    // and then 1234-1.
    static std::atomic<int> linksMade { 0 };
    const auto tag = juce::String (::getpid()) + "-" + juce::String (linksMade++);

    for (auto side : { Side::desk, Side::relay, Side::phone })
        names[(int) side] = prefix + shortName (side) + "-" + tag;

    removeLeftovers();

    // Keeps any reason that build recorded and gives one when there is none.
    if (! build (settings) && whyDown.isEmpty())
        whyDown = "the link could not be built";
}

NamespaceLink::~NamespaceLink()
{
    // A namespace takes its ends with it, and a veth pair goes with either end.
    for (const auto& name : made)
        SpawnedProgram::run ({ "ip", "netns", "del", name });
}

std::unique_ptr<PacketRelay> NamespaceLink::startRelay (const PacketRelay::Settings& settings) const
{
    // The PacketRelay is constructed while this thread is inside the relay namespace.
    const NetworkNamespaceScope inside (namespaceOf (Side::relay));

    if (! inside.isInside())
        return nullptr;

    return std::make_unique<PacketRelay> (relayDeskEnd, relayPhoneEnd, settings);
}

bool NamespaceLink::changeRateTowardPhone (int kbitPerSecond)
{
    // Only a direction that was shaped at build time can change its rate, because tc change needs
    // an existing qdisc.
    if (towardPhone.kbitPerSecond <= 0 || kbitPerSecond <= 0)
    {
        whyDown = "the way toward the phone is not shaped";
        return false;
    }

    towardPhone.kbitPerSecond = kbitPerSecond;
    return shape (towardPhone, Side::desk, deskEnd, relayPhoneEnd, "change");
}

bool NamespaceLink::build (const Settings& settings)
{
    // Kept so that changeRateTowardPhone knows whether, and on which end, the way toward the phone
    // was shaped.
    towardPhone = settings.towardPhone;

    for (const auto& name : names)
    {
        const auto result = SpawnedProgram::run ({ "ip", "netns", "add", name });

        if (! result.succeeded())
        {
            whyDown = "ip netns add " + name + ": " + result.output;
            return false;
        }

        // Only namespaces that were actually added are recorded, so the destructor deletes no
        // others.
        made.add (name);
    }

    // Each pair is made in one namespace with its peer in the next, so no
    // end ever appears among the machine's own interfaces.
    if (! run (Side::desk, { "ip", "link", "add", deskEnd, "type", "veth", "peer", "name", relayDeskEnd, "netns", namespaceOf (Side::relay) })
        || ! run (Side::relay, { "ip", "link", "add", relayPhoneEnd, "type", "veth", "peer", "name", phoneEnd, "netns", namespaceOf (Side::phone) }))
        return false;

    struct End { Side side; const char* name; juce::String address; };
    // The relay's two ends get no address; only desk and phone are endpoints.
    const End ends[] { { Side::desk, deskEnd, deskAddress() },
                       { Side::relay, relayDeskEnd, {} },
                       { Side::relay, relayPhoneEnd, {} },
                       { Side::phone, phoneEnd, phoneAddress() } };

    for (const auto& end : ends)
    {
        // No IPv6 link-local addresses: the relay's counts are then the
        // test's own traffic and its address resolution.
        if (! run (end.side, { "ip", "link", "set", "dev", end.name, "addrgenmode", "none" })
            || ! run (end.side, offloadsOff (end.name)))
            return false;

        if (end.address.isNotEmpty() && ! run (end.side, { "ip", "address", "add", end.address + "/24", "dev", end.name }))
            return false;

        // The relay's ends take frames for both endpoints' addresses.
        if (end.address.isEmpty() && ! run (end.side, { "ip", "link", "set", "dev", end.name, "promisc", "on" }))
            return false;
    }

    // A new namespace starts with its loopback interface down, so lo is brought up in each one.
    for (auto side : { Side::desk, Side::relay, Side::phone })
        if (! run (side, { "ip", "link", "set", "dev", "lo", "up" }))
            return false;

    for (const auto& end : ends)
        if (! run (end.side, { "ip", "link", "set", "dev", end.name, "up" }))
            return false;

    // Both endpoints take the algorithm; the relay only forwards frames.
    if (settings.congestionControl.isNotEmpty()
        && ! (chooseCongestionControl (Side::desk, settings.congestionControl)
              && chooseCongestionControl (Side::phone, settings.congestionControl)))
        return false;

    // Each direction is shaped either on the sender's own end or on the relay's end facing the
    // receiver. waitUntilRunning comes last, so no test frame is lost to an end that is still
    // coming up.
    return shape (settings.towardPhone, Side::desk, deskEnd, relayPhoneEnd)
        && shape (settings.towardDesk, Side::phone, phoneEnd, relayDeskEnd)
        && waitUntilRunning();
}

bool NamespaceLink::shape (const Shaping& shaping, Side nearSide, const char* nearEnd, const char* farEnd, const char* verb)
{
    // A rate of 0 or less leaves that direction unshaped.
    if (shaping.kbitPerSecond <= 0)
        return true;

    const auto near = shaping.place == Place::near;
    // near puts the queue on the sending side's own end; otherwise it sits on the relay's outgoing
    // end toward the receiver.
    return run (near ? nearSide : Side::relay, bucket (near ? nearEnd : farEnd, shaping.kbitPerSecond, shaping.queueMs, verb));
}

bool NamespaceLink::run (Side side, const juce::StringArray& arguments)
{
    // Every command runs with this thread inside the side's namespace, so that namespace's
    // interfaces and routes are the ones changed.
    const NetworkNamespaceScope inside (namespaceOf (side));

    if (! inside.isInside())
    {
        whyDown = inside.failure();
        return false;
    }

    const auto result = SpawnedProgram::run (arguments);

    // The command, the namespace and the tool's output become whyDown, the reason for the latest
    // failure.
    if (! result.succeeded())
        whyDown = arguments.joinIntoString (" ") + " in " + namespaceOf (side) + ": " + result.output;

    return result.succeeded();
}

bool NamespaceLink::chooseCongestionControl (Side side, const juce::String& name)
{
    // A namespace other than the machine's may only pick the algorithms the
    // machine allows for everyone, but its routes may name any: every
    // connection over the link's /24 then starts with it.
    const auto end = side == Side::desk ? deskEnd : phoneEnd;
    const auto address = side == Side::desk ? deskAddress() : phoneAddress();
    // replace sets the route whether or not one for that subnet already exists.
    return run (side, { "ip", "route", "replace", "10.214.0.0/24", "dev", end, "src", address, "congctl", name });
}

bool NamespaceLink::waitUntilRunning()
{
    // The kernel marks an end running a moment after both ends are up; a
    // frame sent before then would be lost.
    const std::pair<Side, const char*> ends[] { { Side::desk, deskEnd },
                                                { Side::relay, relayDeskEnd },
                                                { Side::relay, relayPhoneEnd },
                                                { Side::phone, phoneEnd } };
    // One deadline covers all four ends together, not each end on its own.
    const auto deadline = socketClockMs() + runningWaitMs;

    for (const auto& [side, end] : ends)
    {
        const NetworkNamespaceScope inside (namespaceOf (side));

        while (! inside.isInside() || ! isRunning (end))
        {
            // A namespace that cannot be entered fails at once rather than waiting out the
            // deadline.
            if (! inside.isInside() || socketClockMs() >= deadline)
            {
                whyDown = juce::String (end) + " in " + namespaceOf (side) + " is not running";
                return false;
            }

            // The flags are checked again every 5 ms.
            juce::Thread::sleep (5);
        }
    }

    return true;
}

} // namespace Norvane::Testing
