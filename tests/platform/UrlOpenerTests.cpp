/*
 * Checks UrlOpener::open by putting a shell script named xdg-open first on PATH, so it runs in
 * place of the system's. The script writes what it was given to a ".part" file and renames it into
 * place, so waitForRecord only sees a finished record. The tests check three things: an address
 * with shell syntax arrives as one unchanged argument without being evaluated, the launched
 * process holds none of this process's files from descriptor 3 up, and a local file reaches it as
 * a file address. FakeOpenerOnPath restores PATH and removes its folder when destroyed.
 */
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane
{
namespace
{
    /** Puts a stand-in "xdg-open" first on PATH that writes each argument it
        gets on a line of its own. */
    class FakeOpenerOnPath
    {
    public:
        /** One that stays records its process id instead and then stays
            running, as a browser does. */
        explicit FakeOpenerOnPath (bool stays = false)
        {
            folder.getFile().createDirectory();
            const auto script = folder.getFile().getChildFile ("xdg-open");
            // In staying mode the script records its own process id ($$), and the exec below makes
            // sleep keep that id; otherwise it writes each argument on its own line, quoted so the
            // script itself expands nothing.
            const auto recorded = stays ? juce::String ("printf '%s\\n' $$ >> \"") + record().getFullPathName() + ".part\"\n"
                                        : juce::String ("for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"") + record().getFullPathName() + ".part\"; done\n";
            // The lines are written with plain LF endings and no Unicode header, since a CR or
            // header bytes would break the shebang line.
            script.replaceWithText ("#!/bin/sh\n" + recorded
                                    + "mv \"" + record().getFullPathName() + ".part\" \"" + record().getFullPathName() + "\"\n"
                                    + (stays ? "exec sleep 30\n" : ""),
                                    false, false, "\n");
            ::chmod (script.getFullPathName().toRawUTF8(), 0700);

            const char* old = ::getenv ("PATH");
            // An unset PATH is kept as empty, and the destructor sets PATH back from this value.
            previousPath = old != nullptr ? old : "";
            ::setenv ("PATH", (folder.getFile().getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
        }

        ~FakeOpenerOnPath()
        {
            ::setenv ("PATH", previousPath.toRawUTF8(), 1);
            folder.getFile().deleteRecursively();
        }

        juce::File record() const { return folder.getFile().getChildFile ("arguments.txt"); }
        juce::File folderFile() const { return folder.getFile(); }

        juce::String waitForRecord() const
        {
            // Polls every 10 ms for at most 500 rounds, about five seconds; if the record never
            // appears the result is an empty string.
            for (int i = 0; i < 500 && ! record().existsAsFile(); ++i)
                juce::Thread::sleep (10);

            return record().loadFileAsString();
        }

    private:
        juce::TemporaryFile folder;
        juce::String previousPath;
    };

    TEST (UrlOpener, HandsTheAddressOverAsOneArgumentWithoutAShell)
    {
        FakeOpenerOnPath fake;
        const auto marker = fake.folderFile().getChildFile ("injected");
        // The quotes, command substitution, backticks and semicolon would run a command or split
        // the text if a shell saw them; the marker file only appears if the touch is run.
        const juce::String hostile = "https://maker.example/a?b=\"$(touch " + marker.getFullPathName() + ")\"&c=`id`;x";

        ASSERT_TRUE (UrlOpener::get().open (juce::URL (hostile)));

        const auto arguments = fake.waitForRecord();
        // The record holds one line per argument, so a match after trimming the final newline
        // means exactly one argument, equal to the URL's own text.
        EXPECT_EQ (arguments.trimEnd(), juce::URL (hostile).toString (true));
        EXPECT_FALSE (marker.exists());
    }

    /** The files a process holds open from descriptor 3 up, by device and inode. */
    std::set<std::pair<dev_t, ino_t>> openFilesOf (pid_t pid)
    {
        std::set<std::pair<dev_t, ino_t>> files;
        // Reads Linux's per-process descriptor folder, whose entries are named by descriptor
        // number and point at the open files.
        const juce::File folder ("/proc/" + juce::String (pid) + "/fd");

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles | juce::File::findDirectories))
        {
            struct stat info {};

            // Descriptors 0 to 2 are skipped; stat follows each entry to the file it names, so
            // files compare by device and inode rather than by path.
            if (entry.getFile().getFileName().getIntValue() > 2 && ::stat (entry.getFile().getFullPathName().toRawUTF8(), &info) == 0)
                files.insert ({ info.st_dev, info.st_ino });
        }

        return files;
    }

    TEST (UrlOpener, TheOpenerGetsNothingOfTheDesksButItsStandardStreams)
    {
        // Held without close-on-exec, as JUCE's message pipe and libjack's
        // sockets are.
        juce::TemporaryFile held;
        ASSERT_TRUE (held.getFile().create());
        // Opened without O_CLOEXEC, so the descriptor would pass into a child unless the opener
        // closes it.
        const int descriptor = ::open (held.getFile().getFullPathName().toRawUTF8(), O_RDONLY);
        ASSERT_GE (descriptor, 0);
        struct stat heldInfo {};
        ASSERT_EQ (::fstat (descriptor, &heldInfo), 0);

        FakeOpenerOnPath fake (true);
        ASSERT_TRUE (UrlOpener::get().open (juce::URL ("https://maker.example/")));

        // The opener returns before its grandchild runs.
        const auto opener = (pid_t) fake.waitForRecord().getIntValue();
        ASSERT_GT (opener, 0) << "the opener never ran";

        const auto ours = openFilesOf (::getpid());
        // Confirms the held file shows in this process's own listing, so its absence from the
        // opener's listing means something.
        ASSERT_EQ (ours.count ({ heldInfo.st_dev, heldInfo.st_ino }), 1u);

        for (const auto& file : openFilesOf (opener))
            EXPECT_EQ (ours.count (file), 0u) << "the opener holds a file of the desk's (inode " << file.second << ")";

        ::kill (opener, SIGTERM);
        ::close (descriptor);
    }

    TEST (UrlOpener, OpensAFileByItsFileAddress)
    {
        FakeOpenerOnPath fake;
        // The spaces and "$HOME" in the name must reach the opener unexpanded; turning the
        // recorded address back into a file must give the same path.
        const auto document = fake.folderFile().getChildFile ("show report $HOME.html");
        ASSERT_TRUE (UrlOpener::get().open (juce::URL (document)));

        EXPECT_EQ (juce::URL (fake.waitForRecord().trimEnd()).getLocalFile(), document);
    }
} // namespace
} // namespace Norvane
