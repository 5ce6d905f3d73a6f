#include "platform/BoundedJson.h"

#include <vector>

namespace Norvane::BoundedJson
{
namespace
{
    /** JUCE's JSON writer escapes a character beyond U+FFFF as a surrogate
        pair, and its reader takes the two halves as two characters: joined
        here, or such a character (an emoji in a name) would break at a
        file's first rewrite. */
    juce::String joinSurrogatePairs (const juce::String& text)
    {
        std::vector<juce::juce_wchar> chars;
        bool joined = false;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c >= 0xdc00 && c <= 0xdfff && ! chars.empty() && chars.back() >= 0xd800 && chars.back() <= 0xdbff)
            {
                chars.back() = 0x10000 + ((chars.back() - 0xd800) << 10) + (c - 0xdc00);
                joined = true;
            }
            else
            {
                chars.push_back (c);
            }
        }

        if (! joined)
            return text;

        chars.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (chars.data()));
    }

    void joinSurrogatePairsIn (juce::var& value)
    {
        if (value.isString())
            value = joinSurrogatePairs (value.toString());
        else if (auto* array = value.getArray())
            for (auto& element : *array)
                joinSurrogatePairsIn (element);
        else if (auto* object = value.getDynamicObject())
            for (int i = 0; i < object->getProperties().size(); ++i)
                joinSurrogatePairsIn (*object->getProperties().getVarPointerAt (i));
    }
}

bool nestsWithin (const std::uint8_t* data, size_t numBytes, int maxDepth) noexcept
{
    // The scan follows JUCE's reader exactly where it decides what is text
    // and what is structure; anywhere the two could part, the reader has
    // already failed, so nothing after that point is ever parsed:
    //  - strings open with " or ' and close with the same quote; a backslash
    //    takes the next character with it;
    //  - after a minus sign (and any white space) the reader takes the next
    //    character as a digit whatever it is, so "-[" opens nothing and
    //    -" opens no string.
    int depth = 0;
    std::uint8_t quote = 0;   // the quote of the string we are in, or 0

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto c = data[i];

        if (quote != 0)
        {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;

            continue;
        }

        if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '-')
        {
            while (i + 1 < numBytes && juce::CharacterFunctions::isWhitespace ((char) data[i + 1]))
                ++i;

            ++i;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }

    return true;
}

bool nestsWithin (const juce::String& text, int maxDepth) noexcept
{
    // Only ASCII brackets, quotes, minus signs and backslashes matter, so the
    // UTF-8 bytes are scanned as they are.
    return nestsWithin (reinterpret_cast<const std::uint8_t*> (text.toRawUTF8()), text.getNumBytesAsUTF8(), maxDepth);
}

juce::var parse (const juce::String& text, int maxDepth)
{
    if (! nestsWithin (text, maxDepth))
        return {};

    auto parsed = juce::JSON::parse (text);
    joinSurrogatePairsIn (parsed);
    return parsed;
}

} // namespace Norvane::BoundedJson
