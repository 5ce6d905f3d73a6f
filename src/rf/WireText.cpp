#include "rf/WireText.h"

#include <cstring>

namespace Norvane
{

juce::String decodeWireText (const char* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    if (const auto* zero = static_cast<const char*> (std::memchr (data, 0, size)))
        size = (size_t) (zero - data);

    const auto length = (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max());

    if (juce::CharPointer_UTF8::isValidString (data, length))
        return juce::String::fromUTF8 (data, length);

    juce::String ascii;
    ascii.preallocateBytes ((size_t) length + 1);

    for (int i = 0; i < length; ++i)
    {
        const auto byte = (unsigned char) data[i];
        ascii += (byte < 0x80) ? (juce::juce_wchar) byte : (juce::juce_wchar) '?';
    }

    return ascii;
}

} // namespace Norvane
