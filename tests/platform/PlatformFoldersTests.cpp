/*
 * Tests PlatformFolders, which proposes the folders exports and settings go to. The first test
 * checks that desktop and documents fall back to the home folder until the named folder exists.
 * The rest give find a temporary home whose .config/user-dirs.dirs takes various forms: quoting,
 * $HOME and tilde paths, missing folders, repeated lines, a named pipe, a link to an endless
 * device, a directory and an oversize file. They check the folders found against the expected ones
 * and against JUCE's special locations.
 */
#include "platform/PlatformFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane
{
namespace
{
    // Every test program has a new home of its own, as a new account has:
    // no Desktop, no Documents.
    TEST (PlatformFolders, ExportsProposeAFolderThatExists)
    {
        struct Case { const char* name; juce::File (*folder)(); };

        for (const auto& c : { Case { "Desktop", PlatformFolders::desktop }, Case { "Documents", PlatformFolders::documents } })
        {
            const auto platformFolder = PlatformFolders::home().getChildFile (c.name);
            ASSERT_FALSE (platformFolder.exists()) << c.name;
            EXPECT_EQ (c.folder(), PlatformFolders::home()) << c.name << " missing: the home folder";

            ASSERT_TRUE (platformFolder.createDirectory());
            EXPECT_EQ (c.folder(), platformFolder) << c.name;
            // Removed again so the home is left without the folder, as the missing-folder check
            // above expects.
            platformFolder.deleteRecursively();
        }

        EXPECT_TRUE (PlatformFolders::home().isDirectory());
    }

    //==============================================================================
    /** A home of its own for each case, with the folders the cases name. */
    class UserDirsHome
    {
    public:
        // Creates the temporary home with the folders the cases point to, one of them with a space
        // in its name.
        UserDirsHome()
        {
            home.createDirectory();
            for (const auto* name : { ".config", "Conf", "Desk top", "Docs" })
                home.getChildFile (name).createDirectory();
        }

        ~UserDirsHome() { home.deleteRecursively(); }

        juce::File userDirs() const { return home.getChildFile (".config/user-dirs.dirs"); }

        // createTempFile gives a fresh path; the member is set before the constructor body makes
        // it a directory.
        juce::File home = juce::File::createTempFile ("home");
    };

    struct UserDirsCase
    {
        const char* name;
        // Writes whatever should sit at the user-dirs path, or nothing at all.
        void (*place) (const juce::File& userDirs);
        const char* applicationData;   // relative to the home
        const char* documents;
        const char* desktop;
    };

    void writeLines (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.replaceWithText (text));
    }

    /** A file of lines past the bound, with a line at its start and one
        that begins only beyond the bound. */
    void writeOversize (const juce::File& file)
    {
        // Each padding line is 22 bytes, so maxUserDirsBytes / 22 copies come within 21 bytes of
        // the bound, and the 33-byte desktop line pushes the file past it. The desktop line lies
        // inside the bound and the documents line only beyond it, so only Desk top is expected.
        const auto padding = juce::String::repeatedString ("# nothing to see here\n", (int) PlatformFolders::maxUserDirsBytes / 22);
        writeLines (file, "XDG_DESKTOP_DIR=\"$HOME/Desk top\"\n" + padding + "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        ASSERT_GT (file.getSize(), PlatformFolders::maxUserDirsBytes);
    }

    class PlatformFoldersFind : public testing::TestWithParam<UserDirsCase> {};

    TEST_P (PlatformFoldersFind, FindsTheFoldersTheFileNamesWithoutWaitingOnIt)
    {
        const UserDirsHome fixture;
        GetParam().place (fixture.userDirs());

        // Run aside, so that a find that waits on the file fails the case
        // instead of hanging the tests.
        auto finding = std::async (std::launch::async, [&fixture] { return PlatformFolders::find (fixture.home); });

        // Five seconds is the limit for a find that might block on a pipe; a normal file returns
        // well within it.
        if (finding.wait_for (std::chrono::seconds (5)) != std::future_status::ready)
        {
            // Play the writer the find waits for, so that it can end.
            if (const int fd = ::open (fixture.userDirs().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                ::close (fd);

            // The future must finish before the fixture it captures by reference is destroyed,
            // whatever the outcome.
            finding.wait();
            FAIL() << "waited on the file";
        }

        const auto found = finding.get();
        EXPECT_EQ (found.applicationData, fixture.home.getChildFile (GetParam().applicationData));
        EXPECT_EQ (found.documents, fixture.home.getChildFile (GetParam().documents));
        EXPECT_EQ (found.desktop, fixture.home.getChildFile (GetParam().desktop));
    }

    // A path to a missing folder falls back to the default, while a later line for the same name
    // is used instead. A pipe, a device link and a directory all give the defaults without
    // blocking.
    INSTANTIATE_TEST_SUITE_P (Files, PlatformFoldersFind, testing::Values (
        UserDirsCase { "noFile", [] (const juce::File&) {}, ".config", "Documents", "Desktop" },
        UserDirsCase { "quotedHomeLines",
                       [] (const juce::File& f)
                       {
                           // Covers a comment line, double and single quotes, spaces around the
                           // name and the equals sign, a CRLF ending, and an unquoted last line
                           // with no newline.
                           writeLines (f, "# written by the desktop\n"
                                          "XDG_DESKTOP_DIR=\"$HOME/Desk top\"\n"
                                          "  XDG_DOCUMENTS_DIR = '$HOME/Docs'\r\n"
                                          "XDG_CONFIG_HOME=$HOME/Conf");
                       },
                       "Conf", "Docs", "Desk top" },
        UserDirsCase { "folderThatDoesNotExist",
                       [] (const juce::File& f) { writeLines (f, "XDG_DESKTOP_DIR=\"$HOME/Gone\"\nXDG_DOCUMENTS_DIR=\"/no/such/folder\"\n"); },
                       ".config", "Documents", "Desktop" },
        UserDirsCase { "laterLineWhenTheFirstIsGone",
                       [] (const juce::File& f) { writeLines (f, "XDG_DESKTOP_DIR=\"$HOME/Gone\"\nXDG_DESKTOP_DIR=\"$HOME/Desk top\"\n"); },
                       ".config", "Documents", "Desk top" },
        UserDirsCase { "homeAsTilde",
                       [] (const juce::File& f) { writeLines (f, "XDG_DOCUMENTS_DIR=\"~/Docs\"\n"); },
                       ".config", "Docs", "Desktop" },
        UserDirsCase { "namedPipe",
                       [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); },
                       ".config", "Documents", "Desktop" },
        UserDirsCase { "linkToAnEndlessDevice",
                       [] (const juce::File& f) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, false)); },
                       ".config", "Documents", "Desktop" },
        UserDirsCase { "folderInItsPlace",
                       [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory()); },
                       ".config", "Documents", "Desktop" },
        UserDirsCase { "oversizeReadUpToTheBound", writeOversize, ".config", "Documents", "Desk top" }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST (PlatformFolders, FindsWhatJucesSpecialLocationsGive)
    {
        const UserDirsHome fixture;
        writeLines (fixture.userDirs(), "XDG_DESKTOP_DIR=\"$HOME/Gone\"\n"
                                        "XDG_DESKTOP_DIR=\"$HOME/Desk top\"\n"
                                        "\tXDG_DOCUMENTS_DIR='$HOME/Docs'   \n"
                                        "XDG_CONFIG_HOME_NOT=$HOME/Conf\n");

        // JUCE finds them in the home the environment names.
        const juce::String before = ::getenv ("HOME");
        ::setenv ("HOME", fixture.home.getFullPathName().toRawUTF8(), 1);
        // HOME is swapped only around these three calls, so JUCE reads the fixture's file while
        // find gets the home as an argument.
        const auto juceConfig = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
        const auto juceDocuments = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        const auto juceDesktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
        ::setenv ("HOME", before.toRawUTF8(), 1);

        const auto found = PlatformFolders::find (fixture.home);
        EXPECT_EQ (found.applicationData, juceConfig);
        EXPECT_EQ (found.documents, juceDocuments);
        EXPECT_EQ (found.desktop, juceDesktop);
        EXPECT_EQ (found.applicationData, fixture.home.getChildFile ("Conf")) << "a line that only starts with the name counts, as JUCE has it";
    }
}
}
