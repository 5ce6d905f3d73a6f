#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** Text received from a receiver, as the desk shows and parses it: the bytes
    up to the first zero byte, read as UTF-8. Bytes that are not valid UTF-8
    (line noise, a wrong device on the port) become '?' rather than reaching
    the string class, which expects valid text. Any thread. */
juce::String decodeWireText (const char* data, size_t size);

} // namespace Norvane
