#pragma once

#include <juce_core/juce_core.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::Testing
{

/** While it lives, the calling thread opens, creates and renames files as an
    ordinary user (nobody), so that file permissions bind even when the tests
    run as root. Outside root it changes nothing: permissions already bind.
    The desk's file work runs on the message thread, which is the test's. */
class ScopedUnprivilegedFiles final
{
public:
    ScopedUnprivilegedFiles()
    {
        if (::geteuid() == 0)
        {
            ::setfsgid (nobody);
            ::setfsuid (nobody);
        }
    }

    ~ScopedUnprivilegedFiles()
    {
        if (::geteuid() == 0)
        {
            ::setfsuid (0);
            ::setfsgid (0);
        }
    }

    /** Makes the folder (with its parents) for files that the unprivileged
        user works in: as root, the user owns it and may pass through every
        folder above it up to the test's home. */
    static void prepareFolder (const juce::File& folder)
    {
        folder.createDirectory();

        if (::geteuid() != 0)
            return;

        if (::chown (folder.getFullPathName().toRawUTF8(), nobody, nobody) != 0)
            return;

        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        for (auto above = folder.getParentDirectory(); above.isAChildOf (home) || above == home; above = above.getParentDirectory())
        {
            struct stat info {};

            if (::stat (above.getFullPathName().toRawUTF8(), &info) == 0)
                ::chmod (above.getFullPathName().toRawUTF8(), (info.st_mode & 07777) | S_IXOTH);

            if (above == home)
                break;
        }
    }

    ScopedUnprivilegedFiles (const ScopedUnprivilegedFiles&) = delete;
    ScopedUnprivilegedFiles& operator= (const ScopedUnprivilegedFiles&) = delete;

private:
    static constexpr unsigned nobody = 65534;
};

} // namespace Norvane::Testing
