/*
 * Checks SafeFileWriter::replaceWithText against a scratch folder that each test creates and
 * removes. Line endings must come out as CR LF, and the file mode must follow the requested access
 * whatever the umask. A failed write must leave the old contents, and no temporary file may be
 * left beside the target. The fixture makes a folder at a TemporaryFile's path and names the
 * target inside it, so counting the folder's children shows any leftover.
 */
#include "platform/SafeFileWriter.h"

#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Norvane
{
namespace
{
    class SafeFileWriterTest : public testing::Test
    {
    protected:
        juce::TemporaryFile folder;
        juce::File target;

        void SetUp() override
        {
            // The TemporaryFile only supplies a unique path; nothing exists there until this call
            // makes it a directory, and TearDown removes it with all its contents.
            folder.getFile().createDirectory();
            target = folder.getFile().getChildFile ("settings.json");
        }

        void TearDown() override { folder.getFile().deleteRecursively(); }
    };

    TEST_F (SafeFileWriterTest, WritesCrLfTextReadableByTheUserOnly)
    {
        ASSERT_TRUE (SafeFileWriter::replaceWithText (target, "{\n  \"a\": 1\r\n}"));
        // A lone "\n" is turned into CR LF, while the "\r\n" already present stays as it is and is
        // not doubled.
        EXPECT_EQ (target.loadFileAsString(), "{\r\n  \"a\": 1\r\n}");

        struct stat info {};
        ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
        // Only the permission bits are compared; this 0600 comes from a call that passes no access
        // argument.
        EXPECT_EQ (info.st_mode & 0777, 0600u);
        EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
            << "no temporary file is left behind";
    }

    TEST_F (SafeFileWriterTest, FailedWriteKeepsTheOldFile)
    {
        ASSERT_TRUE (SafeFileWriter::replaceWithText (target, "old settings"));

        bool replaced = true;
        {
            // While this limit is in scope, writing the 20000-byte text fails, so the call must
            // report false and leave the target untouched.
            Testing::ScopedFileSizeLimit fullDisk;
            replaced = SafeFileWriter::replaceWithText (target, juce::String::repeatedString ("new ", 5000));
        }

        EXPECT_FALSE (replaced);
        EXPECT_EQ (target.loadFileAsString(), "old settings");
    }

    mode_t modeOf (const juce::File& file)
    {
        struct stat info {};
        // Gives 0 when stat fails, which no case below expects, so a missing file fails the
        // comparison.
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }

    TEST_F (SafeFileWriterTest, UserOnlyWhateverTheUmaskAndUsualOtherwise)
    {
        struct Case { mode_t umask; SafeFileWriter::Access access; mode_t expected; };

        // userOnly must give 0600 even under umask 0, which would otherwise leave the file wider;
        // usual follows the umask, so 022 turns into 0644.
        for (const auto& c : { Case { 0, SafeFileWriter::Access::userOnly, 0600 },
                               Case { 022, SafeFileWriter::Access::userOnly, 0600 },
                               Case { 022, SafeFileWriter::Access::usual, 0644 } })
        {
            // The old umask is put back straight away so later cases and tests run under it.
            const auto before = ::umask (c.umask);
            const bool written = SafeFileWriter::replaceWithText (target, "text", c.access);
            ::umask (before);

            ASSERT_TRUE (written);
            EXPECT_EQ (modeOf (target), c.expected) << "umask " << c.umask;
            // Deleted so each case creates the file afresh instead of keeping the previous case's
            // mode.
            target.deleteFile();
        }
    }

    TEST_F (SafeFileWriterTest, AUserOnlyFileIsNeverCopiedIntoPlace)
    {
        // An empty folder in the target's place lets a copy through where the
        // rename fails, and the copy would be a new file of the umask's mode.
        ASSERT_TRUE (target.createDirectory());

        EXPECT_FALSE (SafeFileWriter::replaceWithText (target, "pin hash"));
        EXPECT_TRUE (target.isDirectory());
        // Counting first without and then with hidden entries shows the directory is the only
        // child and no hidden temporary file remains.
        EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
        EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
            << "no temporary file is left behind";
    }

    TEST_F (SafeFileWriterTest, MissingFolderIsAFailureNotACrash)
    {
        // The parent folders do not exist, so the call must return false.
        EXPECT_FALSE (SafeFileWriter::replaceWithText (folder.getFile().getChildFile ("no/such/place.json"), "x"));
    }
}
}
