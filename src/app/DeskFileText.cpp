/*
 * Reads the desk's own files as strictly decoded text within a size limit, and moves a file the
 * desk cannot use aside, under a free .bak name beside it, rather than letting it be written over.
 */
#include "app/DeskFileText.h"

#include "platform/RegularFileReader.h"
#include "rf/WireText.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace Norvane::DeskFileText
{
juce::String decode (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (numBytes >= 3 && (unsigned char) bytes[0] == 0xef && (unsigned char) bytes[1] == 0xbb && (unsigned char) bytes[2] == 0xbf)
    {
        // Skipping the three-byte mark keeps it out of the text handed to decodeWireText.
        bytes += 3;
        numBytes -= 3;
    }

    return decodeWireText (bytes, numBytes);
}

Contents load (const juce::File& file)
{
    const auto found = RegularFileReader::read (file, maxBytes, RegularFileReader::WhenLarger::refuse);

    switch (found.kind)
    {
        // An absent file gives the default Contents, whose kind is missing and whose text is
        // empty.
        case RegularFileReader::Result::Kind::missing:    return {};
        case RegularFileReader::Result::Kind::unreadable: return { Contents::Kind::unreadable, {} };
        case RegularFileReader::Result::Kind::bytes:      break;
    }

    return { Contents::Kind::text, decode (found.data.getData(), found.data.getSize()) };
}

juce::File asideName (const juce::File& file)
{
    return file.getParentDirectory().getNonexistentChildFile (file.getFileName() + ".bak", {}, false);
}

bool keepAside (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info {};

    // lstat: a link is moved as a link, and a link to nothing still counts.
    if (::lstat (path.toRawUTF8(), &info) != 0)
        return errno == ENOENT;

    const auto aside = asideName (file);
    return ::rename (path.toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0;
}

} // namespace Norvane::DeskFileText
