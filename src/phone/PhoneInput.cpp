#include "phone/PhoneInput.h"

#include "phone/ChatLog.h"
#include "phone/PhoneJson.h"
#include "platform/ConfusableSkeleton.h"
#include "platform/UnicodeCharacters.h"

#include <unicode/uchar.h>

#include <cmath>
#include <string_view>

namespace Norvane::PhoneInput
{
namespace
{
    bool isControl (juce::juce_wchar c) noexcept
    {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f);
    }

    bool isBlank (juce::juce_wchar c) noexcept
    {
        return UnicodeCharacters::isSpace (c) || UnicodeCharacters::isBlankLookalike (c);
    }

    /** Default-ignorables that emoji are built with: the zero-width joiner,
        the text and emoji presentation selectors, and the tag characters of
        flags. A text keeps them; a name, which must read the same for
        everyone, does not. */
    bool isPartOfEmoji (juce::juce_wchar c) noexcept
    {
        return c == 0x200d || c == 0xfe0e || c == 0xfe0f || (c >= 0xe0020 && c <= 0xe007f);
    }

    /** What a character of a visible name reads as when it is compared with
        the desk's: blanks for spaces, ASCII for the full-width forms, capitals
        for letters, including the two non-ASCII letters whose case folds
        into ASCII (long s and the Kelvin sign). */
    juce::juce_wchar readAs (juce::juce_wchar c) noexcept
    {
        if (isBlank (c))
            return ' ';

        if (c >= 0xff01 && c <= 0xff5e)
            c -= 0xfee0;

        if (c == 0x17f)
            return 'S';

        if (c == 0x212a)
            return 'K';

        return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
    }

    juce::String capitalised (const juce::String& text)
    {
        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8());

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            result += readAs (p.getAndAdvance());

        return result;
    }

    /** A name as it is compared with the desk's: capitals, ASCII for the
        full-width forms, then what it looks like (the confusable skeleton,
        capitalised again for look-alikes of small letters). Nothing when
        ICU gives no skeleton. */
    std::optional<juce::String> lookOf (const juce::String& name)
    {
        const auto skeleton = ConfusableSkeleton::of (capitalised (name).trim());
        return skeleton.has_value() ? std::optional (capitalised (*skeleton)) : std::nullopt;
    }

    /** True for a name that reads as nothing or as the desk's: the desk's
        name, alone or followed by anything but a letter or digit ("DESK:",
        "DESK [FLASH]"). Without a skeleton every name is taken for the
        desk's: a phone then shows as PHONE, never as the desk. */
    bool isBlankOrTheDesks (const juce::String& name)
    {
        static const auto desk = lookOf (ChatMessage::deskSender);
        const auto look = lookOf (name);

        if (! desk.has_value() || ! look.has_value())
            return true;

        if (look->trim().isEmpty() || *look == *desk)
            return true;

        return look->startsWith (*desk) && ! u_isalnum ((UChar32) (*look)[desk->length()]);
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

juce::var parseMessage (const std::vector<std::uint8_t>& payload)
{
    static constexpr std::string_view knownNames[] = { "type", "code", "i", "text", "from" };

    if (! isValidUtf8 (payload.data(), payload.size()))
        return {};

    return PhoneJson::parseObject (payload.data(), payload.size(), maxNesting, knownNames);
}

std::optional<int> selectedChannel (const juce::var& message)
{
    const auto& value = message.getProperty ("i", juce::var());

    if (value.isVoid())
        return lowestChannel;

    double number = 0.0;

    if (value.isInt() || value.isInt64() || value.isDouble())
    {
        number = (double) value;
    }
    else if (value.isString())
    {
        const auto text = value.toString().trim();
        auto digits = text.startsWithChar ('-') || text.startsWithChar ('+') ? text.substring (1) : text;

        // "5" and "-2.5" are numbers; "abc", "5abc", "1e2" and "" are not
        // (JUCE would read them as 0, 5 and 1, a channel nobody asked for).
        if (digits.isEmpty() || ! digits.containsOnly ("0123456789.") || digits.indexOfChar ('.') != digits.lastIndexOfChar ('.')
            || ! juce::CharacterFunctions::isDigit (digits[0]))
            return std::nullopt;

        number = text.getDoubleValue();
    }
    else
    {
        return std::nullopt;
    }

    // Towards zero, as JUCE's integer conversion goes, but decided on the
    // wide value: a cast of 4294967299 to int would wrap to channel 3.
    number = std::trunc (number);

    if (! std::isfinite (number) || number > highestChannel)
        return std::nullopt;

    return number < 0.0 ? lowestChannel : (int) number;
}

juce::String propertyText (const juce::var& value)
{
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();

    return {};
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
    const auto text = withoutControlCharacters (propertyText (from));
    juce::String visible;
    visible.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (! UnicodeCharacters::isDefaultIgnorable (c))
            visible += UnicodeCharacters::isBlankLookalike (c) ? juce::juce_wchar (' ') : c;
    }

    auto name = visible.trim().substring (0, maxNameLength).trim();

    // The desk's own lines must stay its own: "DESK [FLASH]", "desk" with a
    // zero-width space, a variation selector or in full-width letters would
    // read just like them.
    if (isBlankOrTheDesks (name))
        return "PHONE";

    return name;
}

juce::String phoneText (const juce::var& text)
{
    const auto raw = propertyText (text);
    juce::String result;
    result.preallocateBytes (raw.getNumBytesAsUTF8());
    bool afterBlank = false;

    // Runs of blanks fold to one, so no text can pad itself out to a line
    // of the desk's history that reads as something else.
    for (auto p = raw.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isControl (c) || isBlank (c))
        {
            if (! afterBlank)
                result += ' ';

            afterBlank = true;
        }
        else if (! UnicodeCharacters::isDefaultIgnorable (c) || isPartOfEmoji (c))
        {
            result += c;
            afterBlank = false;
        }
    }

    return result;
}

} // namespace Norvane::PhoneInput
