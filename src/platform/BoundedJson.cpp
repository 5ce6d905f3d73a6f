#include "platform/BoundedJson.h"

namespace Norvane::BoundedJson
{

bool nestsWithin (const std::uint8_t* data, size_t numBytes, int maxDepth) noexcept
{
    int depth = 0;
    bool inString = false, escaped = false;

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto c = data[i];

        if (inString)
        {
            if (escaped)        escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"')  inString = false;
            continue;
        }

        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }

    return true;
}

juce::var parse (const juce::String& text, int maxDepth)
{
    // Only ASCII brackets, quotes and backslashes matter, so the UTF-8 bytes
    // are scanned as they are.
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (text.toRawUTF8());

    if (! nestsWithin (bytes, text.getNumBytesAsUTF8(), maxDepth))
        return {};

    return juce::JSON::parse (text);
}

} // namespace Norvane::BoundedJson
