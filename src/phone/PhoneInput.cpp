#include "phone/PhoneInput.h"

#include "platform/BoundedJson.h"

#include <cmath>

namespace Norvane::PhoneInput
{
namespace
{
    bool isControl (juce::juce_wchar c) noexcept
    {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f);
    }
}

bool isValidUtf8 (const std::uint8_t* data, size_t numBytes) noexcept
{
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = data[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra;
        std::uint32_t codePoint, lowest;

        if ((lead & 0xe0) == 0xc0)      { extra = 1; codePoint = lead & 0x1fu; lowest = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; codePoint = lead & 0x0fu; lowest = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; codePoint = lead & 0x07u; lowest = 0x10000; }
        else return false;

        if (numBytes - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            const auto next = data[i + k];

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}

bool nestsWithin (const std::uint8_t* data, size_t numBytes, int maxDepth) noexcept
{
    return BoundedJson::nestsWithin (data, numBytes, maxDepth);
}

juce::var parseMessage (const std::vector<std::uint8_t>& payload)
{
    if (! isValidUtf8 (payload.data(), payload.size())
        || ! nestsWithin (payload.data(), payload.size(), maxNesting))
        return {};

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (payload.data()), (int) payload.size());
    auto parsed = juce::JSON::parse (text);
    return parsed.getDynamicObject() != nullptr ? parsed : juce::var();
}

std::optional<int> selectedChannel (const juce::var& message)
{
    const auto& value = message.getProperty ("i", juce::var());

    if (value.isVoid())
        return lowestChannel;

    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return std::nullopt;

    const auto number = (double) value;

    if (! std::isfinite (number) || number < lowestChannel || number > highestChannel)
        return std::nullopt;

    return (int) number;
}

juce::String withoutControlCharacters (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        result += isControl (c) ? juce::juce_wchar (' ') : c;
    }

    return result;
}

juce::String phoneName (const juce::var& from)
{
    auto name = from.isString() ? withoutControlCharacters (from.toString()).trim() : juce::String();
    name = name.substring (0, maxNameLength).trim();

    if (name.isEmpty() || name.equalsIgnoreCase ("DESK"))
        return "PHONE";

    return name;
}

juce::String phoneText (const juce::var& text)
{
    return text.isString() ? withoutControlCharacters (text.toString()) : juce::String();
}

} // namespace Norvane::PhoneInput
