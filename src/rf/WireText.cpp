#include "rf/WireText.h"

#include "phone/PhoneInput.h"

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

    // Strictly: JUCE's own check lets overlong forms through, and an overlong
    // '>' or '"' would decode as the very character that frames a message.
    if (PhoneInput::isValidUtf8 (reinterpret_cast<const std::uint8_t*> (data), (size_t) length))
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
