#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** Text received from a receiver, as the desk shows and parses it: the bytes
    up to the first zero byte, read as UTF-8. Bytes that are not valid UTF-8
    (line noise, a wrong device on the port) become '?' rather than reaching
    the string class, which expects valid text. Any thread. */
juce::String decodeWireText (const char* data, size_t size);

/** Characters that act on a view rather than show in it: C0 and C1 controls,
    DEL, and the Unicode line and paragraph separators. */
bool isWireControlCharacter (juce::juce_wchar c) noexcept;

/** Received text as one visible line of at most maxChars characters (plus the
    mark of a cut): line breaks, other control characters and format marks in
    escaped form (\n, \r, \t, \x1B, \u2028, \u202E), so that nothing a device sends can start a
    line of its own or act on the view. A text that does not fit ends with
    " [cut]"; an escape is never split.

    Reads only as far as the limit, so a huge text costs no more than a short
    one. Any thread. */
juce::String visibleWireText (const juce::String& text, int maxChars);

} // namespace Norvane
