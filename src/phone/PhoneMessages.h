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

    /** A JSON string literal, quotes included. */
    void appendString (std::string& out, const juce::String& text);

    /** {"type":"format","rate":N}; a rate that is unknown (not above 0, not
        finite, absurd) is announced as 48000. */
    std::string format (double sampleRate);

    /** {"type":"state","channels":[{"i":k,"name":..,"db":..},..]}: one entry
        per name; a missing or non-finite level is silentDb. */
    std::string state (const juce::StringArray& names, const juce::Array<float>& levels);

    /** {"type":"chat","msgs":[{"from":..,"text":..,"t":..,"flash":..},..]} */
    std::string chat (const std::vector<ChatMessage>& messages);

    /** The rate format announces, rounded to the nearest integer (ties to even). */
    int announcedRate (double sampleRate) noexcept;
}

} // namespace Norvane
