#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace Norvane
{

/** How much one phone link may hold queued, measured in time rather than
    bytes: a byte mark is a time on one link only.

    The queue the desk sees (bytes unsent and bytes sent but not yet
    acknowledged) also holds what is in flight, which on a long round trip is
    the stream's rate times that trip, and on a slow link what waits in some
    access point's buffer out of the desk's sight. So audio's room follows
    what the phone acknowledges per second: about half a second of it beyond
    the link's smallest round trip, never below a floor that lets a slow link
    carry something, never above about a second of the stream. A page then
    waits behind roughly half a second of what this link drains, while a
    link that drains fast may keep in flight what its round trip needs.

    The drain rate is the bytes acknowledged over the time something was
    queued, taken in samples of at least a round trip and several segments,
    or about a second on a link too slow for them; the largest sample that
    still counts stands. A phone that only takes its states leaves the link
    idle most of the time, which says nothing about its speed, and a state
    taken in one burst says nothing of it either: a sample counts only when
    the link was busy for most of it.

    Only a sample in which the room or the network was the limit (some pass
    found no room for audio or a due state, the desk's own mark, or the queue
    grew by a sample's worth while the desk still had room) can lower the
    rate. One in which the desk had less to send, an idle phone's states
    on a long round trip or a quiet pass, can raise it, never lower it; until
    the room has been the limit once, the fixed first room stays the least.
    An old sample stops counting once limited samples after it cover about
    a second, or a few of the link's smallest round trips if longer: a loss
    episode, a stall for a trip and then a lump, does not collapse the room,
    a link that slows has its room follow within about a second, and an idle
    link keeps its last estimate. When the room itself is what limits the
    link, each sample shows more than the last (rate x (half a second +
    trip) > rate x trip), so the room grows within a few round trips after a
    select or a loss.

    States are held to the same room and text to a wider one, so text
    never loses its place to audio and states cannot pile up ahead of a
    page on a link that cannot carry one every interval. Chat keeps the
    wider one so a log still goes out on such a link.

    Plain arithmetic on what it is told; used by one link's connection
    thread. */
class PhoneLinkRoom final
{
public:
    static constexpr int maxSamplesKept = 16;

    struct Rules
    {
        juce::int64 audioBacklogMs = 500;          // of what the link drains, beyond its round trip
        size_t minAudioBacklogBytes = 4096;        // the room never falls below this
        size_t firstAudioBacklogBytes = 16384;     // the least room until the room or the network is first the limit
        juce::int64 maxAudioBacklogMs = 1000;      // of the stream: the room never grows past this
        size_t minTextBacklogBytes = 64 * 1024;    // text may always queue this much
        juce::int64 minSampleMs = 250;             // a drain sample spans this, or a round trip if longer,
        size_t minSampleBytes = 8192;              // and this much acknowledged,
        juce::int64 maxSampleMs = 1000;            // unless it has waited this long for it
        juce::int64 keepSampleMs = 1000;           // a sample counts until limited ones after it span this,
        int keepSampleRoundTrips = 4;              // or this many smallest round trips if longer
    };

    PhoneLinkRoom() noexcept : PhoneLinkRoom (Rules()) {}
    explicit PhoneLinkRoom (Rules rulesToUse) noexcept;

    /** The stream's payload rate: the room's ceiling follows it. */
    void setStreamBytesPerSecond (double bytesPerSecond) noexcept;

    /** What the link has done since the last call: every byte ever written
        to it (frames whole), what the kernel still holds for the phone, the
        smallest round trip it has seen (0 when unknown), and whether the room
        or the network was the limit (audio or a due state found no room). */
    void observe (juce::int64 nowMs, std::uint64_t bytesWritten, size_t bytesQueued, double minRoundTripMs,
                  bool roomWasTheLimit) noexcept;

    /** Bytes per second the phone acknowledges while something is queued
        for it; 0 before anything was measured. Until the room or the
        network is first the limit, the room is at least a fixed one, wide
        enough for a phone that acknowledges only every 40 ms, as a receiver
        delaying its acknowledgements of small segments does, and narrow
        enough for a slow link to drain soon. */
    double drainBytesPerSecond() const noexcept { return drainRate; }

    size_t audioRoom() const noexcept { return audioBytes; }
    size_t textRoom() const noexcept { return textBytes; }

    /** The frame counts against the room, so a link slower than one frame
        per room gets none rather than one over it. */
    bool mayQueueAudio (size_t queued, size_t frameBytes) const noexcept { return queued + frameBytes <= audioRoom(); }
    bool mayQueueState (size_t queued) const noexcept { return queued < audioRoom(); }
    bool mayQueueChat (size_t queued) const noexcept { return queued < textRoom(); }

private:
    struct Sample
    {
        double bytesPerSecond = 0.0;
        juce::int64 spanMs = 0;
        bool limited = false;   // by the room or the network, not the desk
    };

    void closeSample() noexcept;
    void keepSample (Sample sample) noexcept;

    // The rooms change only with a sample, the round trip or the stream's
    // rate; the link asks for them for every frame it sends.
    void updateRooms() noexcept;

    Rules rules;
    double streamBytesPerSecond = 96000.0;
    double minRoundTripMs = 0.0;

    bool started = false;
    juce::int64 lastMs = 0;
    std::uint64_t lastWritten = 0;
    size_t lastQueued = 0;

    juce::int64 sampleSpanMs = 0;
    juce::int64 sampleBusyMs = 0;
    double sampleAcked = 0.0;
    bool sampleLimited = false;
    size_t sampleFirstQueued = 0;

    std::array<Sample, maxSamplesKept> samples {};   // oldest first
    int samplesHeld = 0;
    bool limitSeen = false;

    double drainRate = 0.0;
    size_t audioBytes = 0;
    size_t textBytes = 0;
};

} // namespace Norvane
