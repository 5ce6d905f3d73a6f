#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

#include "phone/ChatLog.h"

namespace Norvane
{

/** The JSON texts the desk sends to phones, written by hand so that every
    string is escaped the way browsers accept (control characters as \uXXXX
    escapes, nothing that is not valid UTF-8) and every number is finite.
    Pure functions; any thread. */
namespace PhoneMessages
{
    constexpr std::string_view authOk = R"({"type":"authok"})";
    constexpr std::string_view authFail = R"({"type":"authfail"})";

    /** Level sent for a channel without a (finite) level. */
    constexpr float silentDb = -120.0f;

    /** No message the desk sends is longer: a phone on a slow link then
        waits no longer for one than for an audio frame of 4,096 samples. */
    constexpr size_t maxPayloadBytes = 8192;

    /** Channels a state names; the desk has no more. */
    constexpr int maxStateChannels = 64;

    /** A JSON string literal, quotes included, of the longest start of the
        text that fits in maxBytes (whole characters and escapes only). */
    void appendString (std::string& out, const juce::String& text, size_t maxBytes = std::string::npos);

    /** {"type":"format","rate":N}; a rate that is unknown (not above 0, not
        finite, absurd) is announced as 48000. */
    std::string format (double sampleRate);

    /** {"type":"state","channels":[{"i":k,"name":..,"db":..},..]}: one entry
        per name, for at most maxStateChannels names, each cut to an equal
        share of maxPayloadBytes (over 90 bytes); a missing or non-finite level is silentDb, and a
        level is kept within +-1000 dB, beyond any a meter shows. */
    std::string state (const juce::StringArray& names, const juce::Array<float>& levels);

    /** {"type":"chat","msgs":[{"from":..,"text":..,"t":..,"flash":..},..]},
        with "desk":true on the desk's own lines: as many whole messages
        from messages[next] on as fit in maxPayloadBytes; next moves past
        them. A message that would not fit even alone (the log's limits on
        text and names leave none such) is passed over. */
    std::string chat (const std::vector<ChatMessage>& messages, size_t& next);

    /** The rate format announces, rounded to the nearest integer (ties to even). */
    int announcedRate (double sampleRate) noexcept;
}

} // namespace Norvane
