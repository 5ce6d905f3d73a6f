#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "phone/ChatLineBucket.h"
#include "phone/PhoneLinkRoom.h"
#include "phone/PairingThrottle.h"

namespace Norvane
{

/** How the phone server treats its peers. The defaults are the desk's; tests
    shorten the times and bind to loopback. */
struct PhoneServerOptions
{
    juce::String bindAddress;                        // empty: every IPv4 interface

    int maxConnections = 64;                         // more are closed at once
    int maxUnpaired = 16;                            // connections that have not paired yet

    int requestDeadlineMs = 5000;                    // to send the HTTP request
    int requestWaitMs = 200;                         // one wait for request bytes
    size_t maxRequestBytes = 16384;                  // a longer request is answered as it stands

    juce::int64 unpairedLinkMs = 120000;             // a WebSocket link that never pairs ends
    std::uint64_t maxFrameBytes = 1u << 20;          // any frame
    std::uint64_t maxUnpairedTextBytes = 1024;       // a text frame before pairing
    int frameWaitMs = 500;                           // longest pause inside one frame

    int sendDeadlineMs = 2000;                       // to finish a frame that has been started

    // What may queue for one phone, in time of what its link drains: audio
    // and states half a second of it beyond the round trip, 4 KB at least, a
    // second of the stream at most; chat 64 KB at least, and always room for
    // a state and a chat piece beyond audio's.
    PhoneLinkRoom::Rules linkRoom;

    juce::int64 stalledLinkMs = 10000;               // a paired link whose phone acknowledges nothing ends

    ChatLineBucket::Rules chatLines;                 // chat lines one phone address may post

    int acceptBackoffMs = 50;                        // after an accept error

    PairingThrottle::Rules pairing;
};

} // namespace Norvane
