/*
 * Builds the JSON text messages for a phone: the stream format, a state of channel labels and
 * levels, and batches of chat, with strings escaped by appendString under a byte budget. state
 * shares maxPayloadBytes equally among labels, while chat packs messages until the next would
 * overflow it and tells the caller through next where to resume.
 */
#include "phone/PhoneMessages.h"

#include <charconv>
#include <cmath>

namespace Norvane::PhoneMessages
{
namespace
{
    constexpr double fallbackRate = 48000.0;
    constexpr double highestRate = 1.0e6;
    constexpr double levelLimitDb = 1000.0;

    void appendUtf8 (std::string& out, juce::juce_wchar c)
    {
        // Four bytes hold the UTF-8 form of any code point up to 0x10ffff; appendString passes
        // only such values.
        char buffer[4];
        juce::CharPointer_UTF8 end (buffer);
        end.write (c);
        out.append (buffer, (size_t) (end.getAddress() - buffer));
    }

    void appendNumber (std::string& out, double value, int decimals)
    {
        char buffer[64];
        // Fixed notation with the given decimals: -6.5 at 2 gives "-6.50".
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, decimals);
        out.append (buffer, result.ptr);
    }

    void appendInteger (std::string& out, juce::int64 value)
    {
        out += std::to_string (value);
    }
}

void appendString (std::string& out, const juce::String& text, size_t maxBytes)
{
    static constexpr char hexDigits[] = "0123456789abcdef";

    // maxBytes counts both quotes, so under 2 nothing is written, not even the quotes.
    if (maxBytes < 2)
        return;

    const auto start = out.size();
    out.push_back ('"');

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        std::string piece;

        switch (c)
        {
            case '"':  piece = "\\\""; break;
            case '\\': piece = "\\\\"; break;
            case '\n': piece = "\\n"; break;
            case '\r': piece = "\\r"; break;
            case '\t': piece = "\\t"; break;
            default:
                if (c < 0x20 || c == 0x2028 || c == 0x2029)
                {
                    piece = "\\u";

                    for (int shift = 12; shift >= 0; shift -= 4)
                        piece.push_back (hexDigits[(c >> shift) & 0xf]);
                }
                else if ((c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff)
                {
                    appendUtf8 (piece, 0xfffd);   // no valid UTF-8 exists for these
                }
                else
                {
                    appendUtf8 (piece, c);
                }
        }

        // The closing quote must still fit.
        if (out.size() - start + piece.size() + 1 > maxBytes)
            break;

        out += piece;
    }

    out.push_back ('"');
}

int announcedRate (double sampleRate) noexcept
{
    // Non-finite, non-positive or over-a-million rates are announced as 48000; 44100.4 rounds to
    // 44100.
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0 || sampleRate > highestRate)
        sampleRate = fallbackRate;

    return (int) std::nearbyint (sampleRate);
}

std::string format (double sampleRate)
{
    std::string out = R"({"type":"format","rate":)";
    appendInteger (out, announcedRate (sampleRate));
    out += "}";
    return out;
}

std::string state (const juce::StringArray& names, const juce::Array<float>& levels)
{
    std::string out = R"({"type":"state","channels":[)";
    const int count = juce::jmin (names.size(), maxStateChannels);

    // Each label gets an equal share of what the numbers and punctuation
    // leave of a frame: {"i":63,"name":,"db":-1000.00}, and a comma.
    constexpr size_t longestEntryWithoutName = 31;
    // The 2 reserves the closing "]}"; with no channels nothing is shared.
    const auto nameBytes = count == 0 ? 0 : (maxPayloadBytes - out.size() - 2) / (size_t) count - longestEntryWithoutName;

    for (int k = 0; k < count; ++k)
    {
        // A channel without a level, or with a non-finite one, shows silentDb; clamping to ±1000
        // at two decimals keeps each entry within the 31 bytes reserved.
        auto db = k < levels.size() ? levels.getUnchecked (k) : silentDb;

        if (! std::isfinite (db))
            db = silentDb;

        if (k > 0)
            out.push_back (',');

        out += R"({"i":)";
        appendInteger (out, k);
        out += R"(,"name":)";
        appendString (out, names[k], nameBytes);
        out += R"(,"db":)";
        appendNumber (out, juce::jlimit (-levelLimitDb, levelLimitDb, (double) db), 2);
        out.push_back ('}');
    }

    out += "]}";
    return out;
}

std::string chat (const std::vector<ChatMessage>& messages, size_t& next)
{
    static constexpr std::string_view closing = "]}";
    std::string out = R"({"type":"chat","msgs":[)";
    const auto opening = out.size();
    std::string entry;

    for (; next < messages.size(); ++next)
    {
        const auto& message = messages[next];

        entry.clear();
        entry += R"({"from":)";
        appendString (entry, message.from);
        entry += R"(,"text":)";
        appendString (entry, message.text);
        entry += R"(,"t":)";
        appendInteger (entry, message.timeMs);
        entry += message.flash ? R"(,"flash":true)" : R"(,"flash":false)";
        entry += message.isFromDesk() ? R"(,"desk":true})" : "}";

        const bool first = out.size() == opening;
        // Counts the comma before a later entry and the closing "]}", so the frame stays within
        // maxPayloadBytes.
        const auto size = out.size() + (first ? 0 : 1) + entry.size() + closing.size();

        if (size > maxPayloadBytes)
        {
            // A message too large even alone is skipped with next moving past it; any other that
            // does not fit leaves next on it for the following call.
            if (first)
                continue;

            break;
        }

        if (! first)
            out.push_back (',');

        out += entry;
    }

    out += closing;
    return out;
}

} // namespace Norvane::PhoneMessages
