#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

namespace Norvane::BoundedJson
{
    /** How far a text may reach before JUCE's reader is let at it. JUCE's
        reader enters each level by recursion and adds each member of an
        object after a linear search of the members before it: depth and
        members per object cost the most. */
    struct Shape
    {
        int maxDepth;
        int maxMembers = std::numeric_limits<int>::max();   // in any one object
        int maxEntries = std::numeric_limits<int>::max();   // in any one array
    };

    /** True when JUCE's JSON reader would enter arrays and objects no deeper
        than the shape's depth on this text, and find no object with more
        members nor array with more entries than it allows. Brackets and
        commas inside strings (in double or single quotes, as JUCE reads them)
        do not count, and no quoting or number trick hides a real level or
        separator. Linear in the text. Pure function; any thread. */
    bool fits (const std::uint8_t* data, size_t numBytes, const Shape& shape);
    bool fits (const juce::String& text, const Shape& shape);

    /** fits with only a depth bound. */
    bool nestsWithin (const std::uint8_t* data, size_t numBytes, int maxDepth);
    bool nestsWithin (const juce::String& text, int maxDepth);

    /** juce::JSON::parse for text from files and the network. A text that
        does not fit the shape is not parsed at all and reads as malformed: a
        void var. Escaped surrogate pairs (as JUCE's writer gives characters
        beyond U+FFFF) come out as one character, so a file reads back as
        written. JUCE reads a number's integer digits into an int64 and its
        exponent into an int, unbounded: a number whose integer part has more
        than 18 digits (leading zeros aside) is read in exponent form instead
        (9223372036854775808 as 9.223372036854775808e18, a double), and an
        exponent of more than 9 digits as the largest of 9, which gives the
        same double. Any thread. */
    juce::var parse (const juce::String& text, const Shape& shape);

    /** parse with only a depth bound. */
    juce::var parse (const juce::String& text, int maxDepth);
}
