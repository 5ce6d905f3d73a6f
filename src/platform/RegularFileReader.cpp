#include "platform/RegularFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::RegularFileReader
{
namespace
{
    using Kind = Result::Kind;

    /** A path that names nothing reads as missing; one that cannot even be
        looked at (a folder without permission, a loop of links) is there but
        cannot be read. */
    Result failure (int error)
    {
        Result result;
        result.kind = error == ENOENT || error == ENOTDIR ? Kind::missing : Kind::unreadable;
        return result;
    }

    Result unreadable()
    {
        Result result;
        result.kind = Kind::unreadable;
        return result;
    }

    struct ScopedDescriptor
    {
        int fd;
        ~ScopedDescriptor() { if (fd >= 0) ::close (fd); }
    };
}

Result read (const juce::File& file, juce::int64 maxBytes, WhenLarger whenLarger)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return {};

    const bool refuseLarger = whenLarger == WhenLarger::refuse;
    const auto acceptable = [maxBytes, refuseLarger] (const struct stat& info)
    {
        return S_ISREG (info.st_mode) && ! (refuseLarger && info.st_size > maxBytes);
    };

    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0)
        return failure (errno);

    // A folder in the file's place holds no content: as if there were none.
    if (S_ISDIR (info.st_mode))
        return {};

    // A named pipe would block the open until some writer came, a device
    // could stream without end: only a regular file is read.
    if (! acceptable (info))
        return unreadable();

    const ScopedDescriptor in { ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };

    if (in.fd < 0)
        return failure (errno);

    if (::fstat (in.fd, &info) != 0 || ! acceptable (info))
        return unreadable();

    // The file may grow while it is read: one byte past the bound tells.
    Result result;
    result.kind = Kind::bytes;
    result.data.setSize ((size_t) maxBytes + 1);
    size_t numRead = 0;

    while (numRead < result.data.getSize())
    {
        const auto got = ::read (in.fd, static_cast<char*> (result.data.getData()) + numRead, result.data.getSize() - numRead);

        if (got == 0)
            break;

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            return unreadable();
        }

        numRead += (size_t) got;
    }

    if ((juce::int64) numRead > maxBytes)
    {
        if (refuseLarger)
            return unreadable();

        result.cutShort = true;
        numRead = (size_t) maxBytes;
    }

    result.data.setSize (numRead);
    return result;
}

} // namespace Norvane::RegularFileReader
