#include "app/DeskFileText.h"

#include "rf/WireText.h"

namespace Norvane::DeskFileText
{

juce::String decode (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (numBytes >= 3 && (unsigned char) bytes[0] == 0xef && (unsigned char) bytes[1] == 0xbb && (unsigned char) bytes[2] == 0xbf)
    {
        bytes += 3;
        numBytes -= 3;
    }

    return decodeWireText (bytes, numBytes);
}

std::optional<juce::String> read (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    // The file may have grown since its size was taken.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);

    if ((juce::int64) bytes.getSize() > maxBytes)
        return std::nullopt;

    return decode (bytes.getData(), bytes.getSize());
}

} // namespace Norvane::DeskFileText
