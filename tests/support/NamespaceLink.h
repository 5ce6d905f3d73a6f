#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "support/PacketRelay.h"

namespace Norvane::Testing
{

/** A phone's network made of three network namespaces of the test's own:
    the desk's, a relay's in the middle and the phone's, joined by two veth
    pairs, desk0 <-> todesk0 | tophone0 <-> phone0, with the desk and the
    phone on one /24 and nothing else: no other interface, no route out.
    The relay's namespace has no address; a PacketRelay started in it carries
    every frame across and adds delay and loss. Rates come from the kernel's
    token bucket (tbf), for each direction either near (on the sender's own
    end, where its kernel sees the queue) or far (on the relay's end toward
    the receiver: a bottleneck along the path whose queue only shows as
    unacknowledged bytes).

    Offloads are off on every end, so frames are MTU-sized, carry finished
    checksums and can be relayed as they are. Everything is removed in the
    destructor; a test process that was killed leaves namespaces the next
    link removes. Needs root, ip, tc and ethtool. */
class NamespaceLink final
{
public:
    enum class Side { desk, relay, phone };
    enum class Place { near, far };

    struct Shaping
    {
        int kbitPerSecond = 0;      // 0: not shaped
        Place place = Place::near;
        int queueMs = 1000;         // the bucket's queue, in time at its rate
    };

    struct Settings
    {
        Shaping towardPhone;
        Shaping towardDesk;

        // For the desk's and the phone's TCP. A new namespace starts with
        // the machine's choice, which may be one (bbr) that keeps a far
        // queue short by itself; the desk runs on Debian's default. Empty:
        // the machine's.
        juce::String congestionControl = "cubic";
    };

    // What a bucket holds when its queue runs empty, and so lets through
    // at once when the queue fills again.
    static constexpr int bucketBurstBytes = 4096;

    static constexpr const char* deskEnd = "desk0";
    static constexpr const char* relayDeskEnd = "todesk0";
    static constexpr const char* relayPhoneEnd = "tophone0";
    static constexpr const char* phoneEnd = "phone0";

    /** Why no link can be built here (not root, a program missing, no
        namespaces allowed), or empty when one can. */
    static juce::String unavailableBecause();

    explicit NamespaceLink (const Settings& settings);
    ~NamespaceLink();

    bool isUp() const noexcept { return whyDown.isEmpty(); }
    const juce::String& failure() const noexcept { return whyDown; }

    const juce::String& namespaceOf (Side side) const noexcept { return names[(int) side]; }
    juce::String deskAddress() const { return "10.214.0.1"; }
    juce::String phoneAddress() const { return "10.214.0.2"; }

    juce::StringArray namespaceNames() const { return { names[0], names[1], names[2] }; }

    /** The bucket toward the phone, changed in place to a new rate with its
        burst and queue kept, as a phone's Wi-Fi slows: what it holds stays
        queued. False (see failure) when that way is not shaped or tc fails. */
    bool changeRateTowardPhone (int kbitPerSecond);

    /** A relay between the relay namespace's two ends, started in it; check
        isRunning. nullptr when the namespace cannot be entered. */
    std::unique_ptr<PacketRelay> startRelay (const PacketRelay::Settings& settings) const;

    /** Namespaces left by test processes that no longer run. */
    static void removeLeftovers();

private:
    bool build (const Settings& settings);
    bool shape (const Shaping& shaping, Side nearSide, const char* nearEnd, const char* farEnd, const char* verb = "add");
    bool run (Side side, const juce::StringArray& arguments);
    bool chooseCongestionControl (Side side, const juce::String& name);
    bool waitUntilRunning();

    Shaping towardPhone;
    juce::String names[3];
    juce::StringArray made;
    juce::String whyDown;

    JUCE_DECLARE_NON_COPYABLE (NamespaceLink)
};

} // namespace Norvane::Testing
