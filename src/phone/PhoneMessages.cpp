#include "phone/PhoneMessages.h"

#include <charconv>
#include <cmath>

namespace Norvane::PhoneMessages
{
namespace
{
    constexpr double fallbackRate = 48000.0;
    constexpr double highestRate = 1.0e6;

    void appendUtf8 (std::string& out, juce::juce_wchar c)
    {
        char buffer[4];
        juce::CharPointer_UTF8 end (buffer);
        end.write (c);
        out.append (buffer, (size_t) (end.getAddress() - buffer));
    }

    void appendNumber (std::string& out, double value, int decimals)
    {
        char buffer[64];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, decimals);
        out.append (buffer, result.ptr);
    }

    void appendInteger (std::string& out, juce::int64 value)
    {
        out += std::to_string (value);
    }
}

void appendString (std::string& out, const juce::String& text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    out.push_back ('"');

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        switch (c)
        {
            case '"':  out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x2028 || c == 0x2029)
                {
                    out += "\\u";

                    for (int shift = 12; shift >= 0; shift -= 4)
                        out.push_back (hexDigits[(c >> shift) & 0xf]);
                }
                else if ((c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff)
                {
                    appendUtf8 (out, 0xfffd);   // no valid UTF-8 exists for these
                }
                else
                {
                    appendUtf8 (out, c);
                }
        }
    }

    out.push_back ('"');
}

int announcedRate (double sampleRate) noexcept
{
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

    for (int k = 0; k < names.size(); ++k)
    {
        auto db = k < levels.size() ? levels.getUnchecked (k) : silentDb;

        if (! std::isfinite (db))
            db = silentDb;

        if (k > 0)
            out.push_back (',');

        out += R"({"i":)";
        appendInteger (out, k);
        out += R"(,"name":)";
        appendString (out, names[k]);
        out += R"(,"db":)";
        appendNumber (out, db, 2);
        out.push_back ('}');
    }

    out += "]}";
    return out;
}

std::string chat (const std::vector<ChatMessage>& messages)
{
    std::string out = R"({"type":"chat","msgs":[)";

    for (size_t k = 0; k < messages.size(); ++k)
    {
        const auto& message = messages[k];

        if (k > 0)
            out.push_back (',');

        out += R"({"from":)";
        appendString (out, message.from);
        out += R"(,"text":)";
        appendString (out, message.text);
        out += R"(,"t":)";
        appendInteger (out, message.timeMs);
        out += message.flash ? R"(,"flash":true})" : R"(,"flash":false})";
    }

    out += "]}";
    return out;
}

} // namespace Norvane::PhoneMessages
