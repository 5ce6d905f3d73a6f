#include "app/DeskFileText.h"

#include "rf/WireText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::DeskFileText
{
namespace
{
    using Kind = Contents::Kind;

    /** A path that names nothing reads as missing; one that cannot even be
        looked at (a folder without permission, a loop of links) is there but
        cannot be read. */
    Kind kindOfFailure (int error) noexcept
    {
        return error == ENOENT || error == ENOTDIR ? Kind::missing : Kind::unreadable;
    }

    struct ScopedDescriptor
    {
        int fd;
        ~ScopedDescriptor() { if (fd >= 0) ::close (fd); }
    };

    bool isRegularWithinBound (const struct stat& info) noexcept
    {
        return S_ISREG (info.st_mode) && info.st_size <= maxBytes;
    }
}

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

Contents load (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return {};

    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0)
        return { kindOfFailure (errno), {} };

    // A folder in the file's place holds no settings: as if there were none.
    if (S_ISDIR (info.st_mode))
        return {};

    // A named pipe would block the open until some writer came, a device
    // could stream without end: only a regular file is the desk's.
    if (! isRegularWithinBound (info))
        return { Kind::unreadable, {} };

    // Without blocking and checked again once open, since the path may have
    // been replaced by a pipe between the look and the open.
    const ScopedDescriptor in { ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };

    if (in.fd < 0)
        return { kindOfFailure (errno), {} };

    if (::fstat (in.fd, &info) != 0 || ! isRegularWithinBound (info))
        return { Kind::unreadable, {} };

    // The file may grow while it is read: one byte past the bound tells.
    juce::MemoryBlock bytes ((size_t) maxBytes + 1);
    size_t numRead = 0;

    while (numRead < bytes.getSize())
    {
        const auto got = ::read (in.fd, static_cast<char*> (bytes.getData()) + numRead, bytes.getSize() - numRead);

        if (got == 0)
            break;

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            return { Kind::unreadable, {} };
        }

        numRead += (size_t) got;
    }

    if ((juce::int64) numRead > maxBytes)
        return { Kind::unreadable, {} };

    return { Kind::text, decode (bytes.getData(), numRead) };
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
