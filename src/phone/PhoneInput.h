#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Norvane
{

/** Checks and clean-up of what a phone sends, before anything of it reaches
    the desk. Pure functions; any thread. */
namespace PhoneInput
{
    /** Deeper messages are never parsed: JUCE's JSON parser recurses once per
        level with no limit, and the three messages a phone sends are flat. */
    constexpr int maxNesting = 8;
    constexpr int maxNameLength = 24;
    constexpr int lowestChannel = -1;
    constexpr int highestChannel = 63;

    /** Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. */
    bool isValidUtf8 (const std::uint8_t* data, size_t numBytes) noexcept;

    /** Arrays and objects nest no deeper than maxDepth (brackets inside
        strings do not count). */
    bool nestsWithin (const std::uint8_t* data, size_t numBytes, int maxDepth) noexcept;

    /** A text frame's payload as a JSON object, or a void var when it is not
        valid UTF-8, nests too deeply, fails to parse or is not an object. */
    juce::var parseMessage (const std::vector<std::uint8_t>& payload);

    /** The channel a "select" asks for: -1 when "i" is absent; nothing (the
        message is ignored) when "i" is not a number within -1..63. */
    std::optional<int> selectedChannel (const juce::var& message);

    /** Control characters become blanks. */
    juce::String withoutControlCharacters (const juce::String& text);

    /** A phone's name as the chat shows it: blanks for control characters,
        trimmed, "PHONE" when empty or when it would pass for the desk, at most
        maxNameLength characters. */
    juce::String phoneName (const juce::var& from);

    /** A phone's chat text with control characters as blanks; empty when the
        value is not a string. */
    juce::String phoneText (const juce::var& text);
}

} // namespace Norvane
