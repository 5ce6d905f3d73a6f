#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** True when the arrays and objects of a JSON text nest no deeper than
    maxDepth. JUCE's JSON parser recurses once per level with no limit, so a
    file or message nested a hundred thousand levels deep overflows the stack;
    callers ask this first and treat a deeper text as malformed.

    Strings are skipped the way JUCE's parser reads them, in double or single
    quotes with backslash escapes, so a bracket inside a string does not count
    and no quoting trick hides a real level. Pure function; any thread. */
bool jsonNestsWithin (const juce::String& text, int maxDepth) noexcept;

} // namespace Norvane
