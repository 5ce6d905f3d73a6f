#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace Norvane
{

/** A JSON reader for what phones send, in place of juce::JSON::parse, whose
    recursion has no depth limit and which also takes forms no browser sends
    (single-quoted strings, "-" before any character), so that no outside
    check can tell how deep it will go.

    Strict RFC 8259 text, arrays and objects nested at most maxDepth deep.
    Only the properties named in keptNames are stored, at every level: an
    unknown name is never turned into a juce::Identifier (which would stay in
    JUCE's global string pool for the life of the program). Numbers come out
    as JUCE's own parser gives them: int when they fit in 32 bits, int64 when
    they fit in 64, double otherwise. \u escapes join surrogate pairs; a lone
    surrogate or \u0000 fails the text. Pure; any thread. */
namespace PhoneJson
{
    /** The object the text holds, or a void var when it is not exactly one
        JSON object within those limits. The bytes must be valid UTF-8. */
    juce::var parseObject (const std::uint8_t* data, size_t numBytes, int maxDepth,
                           std::span<const std::string_view> keptNames);
}

} // namespace Norvane
