#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Norvane::BoundedJson
{
    /** Arrays and objects nest no deeper than maxDepth (brackets inside
        strings do not count). Any thread. */
    bool nestsWithin (const std::uint8_t* data, size_t numBytes, int maxDepth) noexcept;

    /** juce::JSON::parse for text from files and the network. JUCE's parser
        recurses once per level without a limit, so a text that nests deeper
        than maxDepth is not parsed at all and reads as malformed: a void var.
        Any thread. */
    juce::var parse (const juce::String& text, int maxDepth);
}
