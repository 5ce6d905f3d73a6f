#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Norvane::BoundedJson
{
    /** True when JUCE's JSON reader would enter arrays and objects no deeper
        than maxDepth on this text. Brackets inside strings (in double or
        single quotes, as JUCE reads them) do not count, and no quoting or
        number trick hides a real level. Pure function; any thread. */
    bool nestsWithin (const std::uint8_t* data, size_t numBytes, int maxDepth) noexcept;
    bool nestsWithin (const juce::String& text, int maxDepth) noexcept;

    /** juce::JSON::parse for text from files and the network. JUCE's parser
        recurses once per level without a limit, so a text that nests deeper
        than maxDepth is not parsed at all and reads as malformed: a void var.
        Escaped surrogate pairs (as JUCE's writer gives characters beyond
        U+FFFF) come out as one character, so a file reads back as written.
        JUCE reads a number's integer digits into an int64 and its exponent
        into an int, unbounded: a number whose integer part has more than 18
        digits (leading zeros aside) is read in exponent form instead
        (9223372036854775808 as 9.223372036854775808e18, a double), and an
        exponent of more than 9 digits as the largest of 9, which gives the
        same double. Any thread. */
    juce::var parse (const juce::String& text, int maxDepth);
}
