/*
 * Turns received bytes into a string, and a string into one visible line. decodeWireText stops at
 * the first zero byte and, when the rest is not valid UTF-8, falls back to ASCII with '?' for
 * every byte of 0x80 and up. visibleWireText copies characters up to maxChars and replaces each
 * control character, as isWireControlCharacter judges it, with its escape from escaped. An escape
 * counts by its visible length.
 */
#include "rf/WireText.h"

#include "phone/PhoneInput.h"
#include "platform/UnicodeCharacters.h"

#include <cstring>

namespace Norvane
{
namespace
{
    constexpr const char* cutMark = " [cut]";

    /** The visible form of a control character. */
    juce::String escaped (juce::juce_wchar c)
    {
        switch (c)
        {
            case '\n': return "\\n";
            case '\r': return "\\r";
            case '\t': return "\\t";
            default:   break;
        }

        return c < 0x100 ? "\\x" + juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase()
                         : "\\u" + juce::String::toHexString ((int) c).paddedLeft ('0', 4).toUpperCase();
    }
}

juce::String decodeWireText (const char* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    if (const auto* zero = static_cast<const char*> (std::memchr (data, 0, size)))
        size = (size_t) (zero - data);

    // Clamped so the length fits the int that JUCE's string calls take; bytes past that count are
    // dropped.
    const auto length = (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max());

    // Strictly: JUCE's own check lets overlong forms through, and an overlong
    // '>' or '"' would decode as the very character that frames a message.
    if (PhoneInput::isValidUtf8 (reinterpret_cast<const std::uint8_t*> (data), (size_t) length))
        return juce::String::fromUTF8 (data, length);

    juce::String ascii;
    ascii.preallocateBytes ((size_t) length + 1);

    for (int i = 0; i < length; ++i)
    {
        const auto byte = (unsigned char) data[i];
        // The fallback covers the whole input, so even the valid multibyte sequences in it become
        // one '?' per byte.
        ascii += (byte < 0x80) ? (juce::juce_wchar) byte : (juce::juce_wchar) '?';
    }

    return ascii;
}

bool isWireControlCharacter (juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029
        || UnicodeCharacters::isDefaultIgnorable (c);
}

juce::String visibleWireText (const juce::String& text, int maxChars)
{
    juce::String shown;
    shown.preallocateBytes ((size_t) juce::jmax (0, maxChars) * 4 + 8);
    int shownChars = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (! isWireControlCharacter (c))
        {
            // The limit is checked before a character is added, so a text of exactly maxChars
            // characters ends without the cut mark.
            if (shownChars == maxChars)
                return shown + cutMark;

            shown += c;
            ++shownChars;
            continue;
        }

        const auto piece = escaped (c);

        // An escape that would cross the limit is dropped whole. With maxChars 4, "abc\n" gives 3
        // + 2 > 4, so the result is "abc [cut]".
        if (shownChars + piece.length() > maxChars)
            return shown + cutMark;

        shown += piece;
        shownChars += piece.length();
    }

    return shown;
}

} // namespace Norvane
