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
    /** The three messages a phone sends are flat; deeper ones are refused. */
    constexpr int maxNesting = 8;
    constexpr int maxNameLength = 24;
    constexpr int lowestChannel = -1;
    constexpr int highestChannel = 63;

    /** Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. */
    bool isValidUtf8 (const std::uint8_t* data, size_t numBytes) noexcept;

    /** A text frame's payload as a JSON object holding only the properties a
        phone message may carry ("type", "code", "i", "text", "from"), or a
        void var when it is not valid UTF-8, not strict JSON, nests deeper than
        maxNesting or is not an object (PhoneJson reads it, never JUCE's
        unbounded parser). */
    juce::var parseMessage (const std::vector<std::uint8_t>& payload);

    /** The channel a "select" asks for. "i" is a number or numeric text
        ("5", " -2 ", "7.9"), taken as an integer the way JUCE converts it
        (towards zero); every negative value is -1 (stop), and an absent or
        null "i" is -1 too. Nothing (the message is ignored) when "i" is
        anything else (text that is not a number, true, an array, an object)
        or above 63. */
    std::optional<int> selectedChannel (const juce::var& message);

    /** A property as text: strings as they are, numbers and booleans as JUCE
        writes them (42 becomes "42"); empty for arrays, objects and null,
        whose JUCE text would be a type name or a heap address. */
    juce::String propertyText (const juce::var& value);

    /** Control characters become blanks. */
    juce::String withoutControlCharacters (const juce::String& text);

    /** A phone's name as the chat shows it: the property as text, blanks for
        control characters and the braille blank, without any
        default-ignorable character (they draw nothing, or only change how
        the character before them draws), trimmed, at most maxNameLength
        characters; "PHONE" when that is empty or would pass for the desk:
        when, read without case, with every Unicode space as a blank,
        full-width forms as ASCII and look-alikes of other scripts and
        styles as the letters they look like, it is "DESK", or "DESK"
        followed by anything but a letter or digit ("DESK:", "DESK [FLASH]"). */
    juce::String phoneName (const juce::var& from);

    /** A phone's chat text: the property as text; control characters, the
        Hangul fillers and the braille blank as blanks; every run of blanks
        (any Unicode space) folded to one; without the default-ignorable
        characters except those emoji are built with (zero-width joiner,
        presentation selectors, tags). */
    juce::String phoneText (const juce::var& text);
}

} // namespace Norvane
