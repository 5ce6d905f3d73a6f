#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "phone/PhoneLinkRoom.h"

namespace Norvane
{

/** What one pass of a phone link may queue, and what the link's room learns
    from it. The connection thread asks it before every state, chat piece
    and audio frame, tells it of every frame it writes, and ends each pass
    with it; it reads the link through a seam, so the same choices can run
    over a link in virtual time.

    It keeps the desk's own mark: a pass in which audio or a due state found
    no room tells the room that the room or the network was the limit. A
    pass without one, an idle phone's states or a quiet stream, only shows
    what the desk had to send, and the room never takes that as the link
    slowing down.

    Used by one link's connection thread. */
class PhoneLinkPass final
{
public:
    static constexpr juce::int64 stateIntervalMs = 350;
    static constexpr juce::int64 roundTripReadIntervalMs = 250;

    /** The link as the pass sees it. */
    class Link
    {
    public:
        virtual ~Link() = default;

        /** The clock the pass runs on, in ms. */
        virtual juce::int64 nowMs() = 0;

        /** Bytes written and not yet acknowledged, as SIOCOUTQ counts them. */
        virtual size_t queuedBytes() = 0;

        /** Whether a write would go out without waiting. */
        virtual bool isWritable() = 0;

        /** The smallest round trip seen, in ms; 0 when unknown. */
        virtual double minRoundTripMs() = 0;
    };

    PhoneLinkPass (Link& link, PhoneLinkRoom::Rules rules) noexcept;

    /** The stream's payload rate, from the last "format". */
    void setStreamBytesPerSecond (double bytesPerSecond) noexcept { linkRoom.setStreamBytesPerSecond (bytesPerSecond); }

    /** True when a state is due and has room: it then counts as sent now. A
        due state that finds none waits for the first pass that has some, so
        states never pile up ahead of a page, nor go out more often than
        their interval. */
    bool takeStateTurn();

    /** Chat keeps the wider text room, so it may pass a due state. */
    bool mayQueueChat();

    /** The frame counts against the room, header and all. */
    bool mayQueueAudio (size_t frameBytes);

    /** Every frame written to the link, whole. */
    void wrote (size_t frameBytes) noexcept { bytesWritten += frameBytes; }

    /** After everything the pass sent: the room learns what the link did. */
    void endPass();

    /** What the link held when the last pass ended. */
    size_t queuedAfterLastPass() const noexcept { return queuedAtEnd; }

    const PhoneLinkRoom& room() const noexcept { return linkRoom; }

private:
    bool hasRoom (bool roomAllows);

    Link& link;
    PhoneLinkRoom linkRoom;

    std::uint64_t bytesWritten = 0;
    size_t queuedAtEnd = 0;
    bool foundNoRoom = false;
    bool stateSent = false;
    juce::int64 lastStateMs = 0;
    double roundTripMs = 0.0;
    juce::int64 nextRoundTripReadMs = 0;
};

} // namespace Norvane
