#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** Classes of Unicode characters that text from receivers and phones is
    checked against before it reaches a view. Pure functions; any thread. */
namespace UnicodeCharacters
{
    /** Unicode's Default_Ignorable_Code_Point set: characters that draw
        nothing of their own (soft hyphen, joiners, direction and format
        marks, variation selectors, Hangul fillers, tags), yet can reorder,
        pad or disguise the text around them. */
    bool isDefaultIgnorable (juce::juce_wchar c) noexcept;

    /** Every space separator of Unicode, and the line and paragraph
        separators. */
    bool isSpace (juce::juce_wchar c) noexcept;

    /** Characters that draw as empty space without being spaces: the Hangul
        fillers, which are also default-ignorable, and the braille blank. */
    bool isBlankLookalike (juce::juce_wchar c) noexcept;
}

} // namespace Norvane
