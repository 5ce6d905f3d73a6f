#include "platform/SafeFileWriter.h"

#include "platform/ForwardingOutputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::SafeFileWriter
{
namespace
{
    /** The temporary file for a user-only target, made 0600 as it comes into
        being, so that no byte of it is ever readable by anyone else. */
    bool createUserOnly (const juce::File& file)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);

        if (fd < 0)
            return false;

        // The umask may take bits away, never add them; fchmod makes it exact.
        const bool ok = ::fchmod (fd, S_IRUSR | S_IWUSR) == 0;
        ::close (fd);
        return ok;
    }

    bool replace (const juce::File& target, bool userOnly, const std::function<bool (juce::OutputStream&)>& write)
    {
        juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

        if (userOnly && ! createUserOnly (temporary.getFile()))
            return false;

        juce::int64 written = 0;

        {
            juce::FileOutputStream out (temporary.getFile(), 32768);

            if (! out.openedOk())
                return false;

            ForwardingOutputStream counted (out);

            if (! write (counted))
                return false;

            // A short write on a full disk does not always show in the
            // stream's status; the size check below catches it.
            out.flush();

            if (out.getStatus().failed())
                return false;

            written = counted.getFurthestPosition();
        }

        if (temporary.getFile().getSize() != written)
            return false;

        // JUCE falls back on copying into the target when the rename fails,
        // which gives a new file the umask's mode: settings would turn
        // readable by all. The rename alone either puts the 0600 file in
        // place or fails.
        if (userOnly)
            return ::rename (temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;

        return temporary.overwriteTargetFileWithTemporary();
    }
}

bool replaceWithText (const juce::File& target, const juce::String& text, Access access)
{
    return replace (target, access == Access::userOnly, [&text] (juce::OutputStream& out) { return out.writeText (text, false, false, "\r\n"); });
}

bool replaceWith (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    return replace (target, false, write);
}

} // namespace Norvane::SafeFileWriter
