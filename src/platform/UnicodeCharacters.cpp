/*
 * Checks single code points against fixed sets of values, with no state and no lookup tables.
 */
#include "platform/UnicodeCharacters.h"

namespace Norvane::UnicodeCharacters
{

bool isDefaultIgnorable (juce::juce_wchar c) noexcept
{
    // Every code point of the set is at or above the soft hyphen, so plain ASCII text is settled
    // by this one comparison.
    if (c < 0xad)
        return false;

    return c == 0xad || c == 0x34f || c == 0x61c || c == 0x115f || c == 0x1160
        || c == 0x17b4 || c == 0x17b5 || (c >= 0x180b && c <= 0x180f)
        || (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2060 && c <= 0x206f) || c == 0x3164
        || (c >= 0xfe00 && c <= 0xfe0f) || c == 0xfeff || c == 0xffa0
        || (c >= 0xfff0 && c <= 0xfff8) || (c >= 0x1bca0 && c <= 0x1bca3)
        || (c >= 0x1d173 && c <= 0x1d17a) || (c >= 0xe0000 && c <= 0xe0fff);
}

bool isSpace (juce::juce_wchar c) noexcept
{
    return c == 0x20 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a)
        || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

bool isBlankLookalike (juce::juce_wchar c) noexcept
{
    return c == 0x115f || c == 0x1160 || c == 0x3164 || c == 0xffa0 || c == 0x2800;
}

} // namespace Norvane::UnicodeCharacters
