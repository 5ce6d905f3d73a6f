/*
 * Starts a MainComponent desk against each of its stored files, settings and presets, with each
 * PlaceCase standing in the file's place: a read-only folder, unreadable or oversized files, too
 * many members, broken JSON, a named pipe, a folder, or a symbolic link. The test places the case,
 * starts a pipe watch, builds the desk while file permissions apply, and checks how the file was
 * read, which message box appeared and that the desk did not start locked. It then makes one
 * change that saves. It expects either an exact save warning that leaves the placed content alone,
 * or a successful save that keeps an unreadable original as ".bak". TearDown restores folder
 * permissions and deletes the application-data folder.
 */
#include "app/DeskFileText.h"
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "support/MenuPaths.h"
#include "support/TestSupport.h"
#include "support/UnprivilegedFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Norvane
{
namespace
{
    // The folder under application data where the desk's settings.json and presets.json are
    // placed.
    juce::File deskFolder() { return PlatformFolders::applicationData().getChildFile ("Norvane/TAVIX"); }

    /** Watches a named pipe for a reader: the desk opening one to read would
        wait for a writer for ever. The watch plays that writer, so a test that
        would hang fails instead. */
    class PipeReaderWatch final
    {
    public:
        // The watcher thread starts in the initializer list. It is declared after path and both
        // flags, so everything it reads is already constructed when it runs.
        explicit PipeReaderWatch (const juce::File& pipe)
            : path (pipe.getFullPathName().toStdString()),
              watcher ([this]
              {
                  // Polls every 20 ms until the destructor sets stop.
                  while (! stop)
                  {
                      // Opening for writing without blocking works only while
                      // someone has the pipe open for reading.
                      struct stat info {};
                      // lstat rather than stat, so a symbolic link is not followed and only a FIFO
                      // standing at the path itself is opened.
                      const bool isFifo = ::lstat (path.c_str(), &info) == 0 && S_ISFIFO (info.st_mode);

                      // Non-FIFO paths are skipped, so the watch never opens a regular file or
                      // folder that the desk is reading.
                      if (const int fd = isFifo ? ::open (path.c_str(), O_WRONLY | O_NONBLOCK) : -1; fd >= 0)
                      {
                          // Once seen, the flag stays set for the rest of the test, even if the
                          // desk closes the pipe between polls.
                          readerSeen = true;
                          ::close (fd);
                      }

                      std::this_thread::sleep_for (std::chrono::milliseconds (20));
                  }
              })
        {
        }

        // stop is set before join so the loop ends; join must finish before path and the flags are
        // destroyed.
        ~PipeReaderWatch()
        {
            stop = true;
            watcher.join();
        }

        bool sawAReader() const noexcept { return readerSeen; }

    private:
        std::string path;
        std::atomic<bool> stop { false }, readerSeen { false };
        std::thread watcher;
    };

    // Uses lstat, so a link to a pipe does not count as a pipe.
    bool isPipe (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
    }

    // Declared ahead because DeskFile's function pointers take a DeskFilesTest reference.
    class DeskFilesTest;

    // Target of the symbolicLink case, outside the desk folder; the test checks that saving leaves
    // its content as placed.
    juce::File elsewhere() { return PlatformFolders::applicationData().getChildFile ("Norvane/elsewhere/stored.json"); }

    /** One of the desk's two files, and how the desk shows what it read. */
    struct DeskFile
    {
        const char* name;
        const char* fileName;
        const char* boxTitle;
        const char* validText;
        // True when the desk shows the effect of validText.
        bool (*readsAsStored) (DeskFilesTest&);
        // True when the desk shows what it shows with no file at all.
        bool (*readsAsNone) (DeskFilesTest&);
        // Makes one change that the desk saves to this file.
        void (*change) (DeskFilesTest&);
        // Reads the saved file and checks that it holds the change.
        bool (*changeStored) (const juce::File&);
        bool noticeAtStart;   // read at start, so an unreadable file is said at once
        const char* savedWord;  // "settings" or "presets" in the save warning
    };

    // Lets gtest print the parameter by its short name instead of as raw bytes.
    void PrintTo (const DeskFile& file, std::ostream* out) { *out << file.name; }

    /** What stands in the file's place, and what the desk must make of it. */
    struct PlaceCase
    {
        const char* name;
        // Puts the case's object at the file's path; validText is the file's valid content, which
        // some cases write or alter.
        void (*place) (const juce::File& file, const juce::String& validText);
        bool unreadable;          // read as no file, said, and kept aside before the first save
        bool readsAsStored;       // read as before
        // The change must fail with exactly one warning, leave no ".bak" and leave what was placed
        // untouched.
        bool saveFails;
    };

    void PrintTo (const PlaceCase& place, std::ostream* out) { *out << place.name; }

    class DeskFilesTest : public testing::TestWithParam<std::tuple<DeskFile, PlaceCase>>
    {
    public:
        // The presets submenu, flattened to text lines, which is how the presets case checks what
        // was loaded.
        juce::StringArray presetMenu()
        {
            juce::PopupMenu menu;
            desk->addPresetsSubmenu (menu);
            return Testing::describeMenu (menu);
        }

        // Records each message box the desk raises, so counts, titles and texts can be checked.
        Testing::RecordingMessageBoxes boxes;
        AudioEngine engine;
        ThemeBroadcaster theme;
        // Built inside the test, after the file is placed and the unprivileged scope begins, so
        // the desk's first read sees the case.
        std::unique_ptr<MainComponent> desk;

    protected:
        // The desk goes first so it can write nothing after cleanup. The folder is set back to
        // 0755 because the read-only cases leave it at 0555, where its children could not be
        // deleted.
        void TearDown() override
        {
            desk.reset();
            ::chmod (deskFolder().getFullPathName().toRawUTF8(), 0755);
            PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
        }
    };

    // The ASSERT here returns only from this helper; the calling lambda and test go on after a
    // failure.
    void writeText (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    }

    TEST_P (DeskFilesTest, ADeskFileThatCannotBeUsedIsSaidKeptAndNeverBlocks)
    {
        const auto& [kind, c] = GetParam();
        const auto file = deskFolder().getChildFile (kind.fileName);
        Testing::ScopedUnprivilegedFiles::prepareFolder (deskFolder());
        c.place (file, kind.validText);

        // What stood there, to compare with what is kept.
        const auto placedText = file.existsAsFile() && ! isPipe (file) ? file.loadFileAsString() : juce::String();
        // For the folder cases, the files inside, so a failed save can be shown to leave them
        // alone; empty otherwise.
        const auto placedFolderContent = file.findChildFiles (juce::File::findFiles, false);

        // Started before the desk exists, so a read-open made during construction is seen.
        const PipeReaderWatch watch (file);

        // The desk reads and writes as a user whom file permissions bind.
        std::optional<Testing::ScopedUnprivilegedFiles> noAccess;
        // Held in an optional so it can be reset after the change, and the checks below then read
        // the files with the test's own access.
        noAccess.emplace();

        desk = std::make_unique<MainComponent> (&engine, &theme);
        // Lets startup work queued on the message thread run before anything is checked.
        Testing::pumpMessages (30);

        if (c.readsAsStored)
        {
            EXPECT_TRUE (kind.readsAsStored (*this)) << "read as before";
        }
        else
        {
            EXPECT_TRUE (kind.readsAsNone (*this)) << "read as no file";
        }

        // No file problem may leave the desk locked at start.
        EXPECT_FALSE (desk->isLocked());

        // Only the settings file is read at start. An unreadable one must raise exactly one box
        // naming the path, saying there is no PIN and giving the ".bak" name it will be kept as.
        // An unreadable presets file raises no box at start.
        if (c.unreadable && kind.noticeAtStart)
        {
            ASSERT_EQ (boxes.shown.size(), 1u);
            EXPECT_EQ (boxes.shown[0].title, kind.boxTitle);
            EXPECT_TRUE (boxes.shown[0].text.contains (file.getFullPathName() + " could not be read")) << boxes.shown[0].text;
            EXPECT_TRUE (boxes.shown[0].text.contains ("no PIN")) << boxes.shown[0].text;
            EXPECT_TRUE (boxes.shown[0].text.contains ("kept as " + file.getFullPathName() + ".bak ")) << boxes.shown[0].text;
        }
        else
        {
            // The streamed text is evaluated only when the check fails, which is when shown has an
            // entry, so index 0 is valid then.
            EXPECT_TRUE (boxes.shown.empty()) << boxes.shown[0].text;
        }

        // Cleared so the save warning is counted on its own.
        boxes.shown.clear();

        kind.change (*this);
        // Ends the unprivileged scope before the checks, so the test can read what it placed even
        // where the desk could not.
        noAccess.reset();

        EXPECT_FALSE (watch.sawAReader()) << "opened a named pipe to read";
        // The first backup name, as keepAside chooses it on a free path.
        const auto aside = deskFolder().getChildFile (juce::String (kind.fileName) + ".bak");

        if (c.saveFails)
        {
            ASSERT_EQ (boxes.shown.size(), 1u);
            EXPECT_EQ (boxes.shown[0].icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (boxes.shown[0].title, kind.boxTitle);
            EXPECT_EQ (boxes.shown[0].text, juce::String ("The ") + kind.savedWord + " could not be saved to " + file.getFullPathName() + ".");
            // exists() is false for a dangling link, so isSymbolicLink is needed to show that
            // nothing at all was created.
            EXPECT_FALSE (aside.exists() || aside.isSymbolicLink());

            // A non-empty placedText means a readable file stood there; otherwise one of the
            // folder cases placed a directory whose files must be unchanged.
            if (placedText.isNotEmpty())
            {
                EXPECT_EQ (file.loadFileAsString(), placedText) << "written over";
            }
            else
            {
                EXPECT_TRUE (file.isDirectory()) << "the folder gone";
                EXPECT_EQ (file.findChildFiles (juce::File::findFiles, false), placedFolderContent) << "the folder's content changed";
            }

            return;
        }

        EXPECT_TRUE (boxes.shown.empty()) << boxes.shown[0].text;
        EXPECT_TRUE (kind.changeStored (file));

        // Only the symbolicLink case creates this file; the save must replace the link without
        // writing through it.
        if (elsewhere().exists())
        {
            EXPECT_EQ (elsewhere().loadFileAsString(), kind.validText) << "what a link pointed at stays";
        }

        if (c.unreadable)
        {
            // The pipe case read no text, so the kept ".bak" must be the FIFO itself; for the
            // other unreadable cases it must hold the exact bytes placed.
            if (placedText.isEmpty())
            {
                EXPECT_TRUE (isPipe (aside)) << "the pipe itself kept";
            }
            else
            {
                EXPECT_EQ (aside.loadFileAsString(), placedText) << "kept as it was";
            }
        }
        else
        {
            // A file that was readable, or never a file, leaves nothing at ".bak", not even a
            // link.
            EXPECT_FALSE (aside.exists() || aside.isSymbolicLink()) << "nothing to keep";
        }
    }

    // Every DeskFile is combined with every PlaceCase: 2 × 10 = 20 tests, named for example
    // "settings_namedPipe".
    INSTANTIATE_TEST_SUITE_P (Places, DeskFilesTest, testing::Combine (
        testing::Values (
            DeskFile { "settings", "settings.json", "Settings", R"({"meterStyle": 2, "autoLockMinutes": 7})",
                       [] (DeskFilesTest& fixture) { return fixture.theme.meterStyle == 2; },
                       [] (DeskFilesTest& fixture) { return fixture.theme.meterStyle == 1; },
                       [] (DeskFilesTest& fixture) { fixture.desk->setMeterStyle (0); },
                       [] (const juce::File& f) { return (int) juce::JSON::parse (f.loadFileAsString())["meterStyle"] == 0; },
                       true, "settings" },
            DeskFile { "presets", "presets.json", "Presets", R"([{"name": "A"}])",
                       [] (DeskFilesTest& fixture) { return fixture.presetMenu().contains ("Presets / A [>]"); },
                       [] (DeskFilesTest& fixture) { return fixture.presetMenu().size() == 2; },
                       [] (DeskFilesTest& fixture) { fixture.desk->savePreset ("B"); },
                       [] (const juce::File& f) { return juce::JSON::parse (f.loadFileAsString()).toString().isNotEmpty()
                                                         && f.loadFileAsString().contains ("\"B\""); },
                       false, "presets" }),
        testing::Values (
            PlaceCase { "readOnlyFolder",
                        [] (const juce::File& f, const juce::String& text)
                        {
                            // The file stays readable, but at 0555 no entry in the folder can be
                            // created, renamed or removed, so the save must fail.
                            writeText (f, text);
                            ::chmod (f.getParentDirectory().getFullPathName().toRawUTF8(), 0555);
                        },
                        false, true, true },
            PlaceCase { "unreadable",
                        [] (const juce::File& f, const juce::String& text)
                        {
                            // Mode 0 gives the file no read permission for the desk's unprivileged
                            // user.
                            writeText (f, text);
                            ::chmod (f.getFullPathName().toRawUTF8(), 0);
                        },
                        true, false, false },
            PlaceCase { "unreadableInReadOnlyFolder",
                        [] (const juce::File& f, const juce::String& text)
                        {
                            // Both at once: the file cannot be read and the folder takes no new
                            // entries, so the file is unreadable and the save also fails.
                            writeText (f, text);
                            ::chmod (f.getFullPathName().toRawUTF8(), 0);
                            ::chmod (f.getParentDirectory().getFullPathName().toRawUTF8(), 0555);
                        },
                        true, false, true },
            PlaceCase { "overTheBound",
                        [] (const juce::File& f, const juce::String& text)
                        {
                            // validText plus maxBytes spaces, so the file is longer than maxBytes
                            // by validText's length.
                            writeText (f, text + juce::String::repeatedString (" ", (int) DeskFileText::maxBytes));
                        },
                        true, false, false },
            PlaceCase { "objectOfTooManyMembers",
                        [] (const juce::File& f, const juce::String& text)
                        {
                            // Puts "k0" to "k999" right after the first "{". The result stays
                            // valid JSON, so only the member count makes it unusable.
                            juce::String members;
                            for (int i = 0; i < 1000; ++i)
                                members << "\"k" << i << "\": 0, ";
                            writeText (f, text.replaceFirstOccurrenceOf ("{", "{" + members));
                        },
                        true, false, false },
            PlaceCase { "notJson", [] (const juce::File& f, const juce::String& text) { writeText (f, text.dropLastCharacters (1) + ","); },
                        true, false, false },
            PlaceCase { "namedPipe",
                        [] (const juce::File& f, const juce::String&) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); },
                        true, false, false },
            PlaceCase { "folder",
                        [] (const juce::File& f, const juce::String& text) { writeText (f.getChildFile ("inside.json"), text); },
                        false, false, true },
            PlaceCase { "emptyFolder",
                        [] (const juce::File& f, const juce::String&) { ASSERT_TRUE (f.createDirectory()); },
                        false, false, true },
            PlaceCase { "symbolicLink",
                        [] (const juce::File& f, const juce::String& text)
                        {
                            // The desk path becomes a link to the valid file elsewhere, so the
                            // desk reads the stored values through it.
                            writeText (elsewhere(), text);
                            ASSERT_TRUE (elsewhere().createSymbolicLink (f, false));
                        },
                        false, true, false })),
        [] (const auto& testInfo)
        {
            // Joins both parameter names with "_" for the test name.
            return std::string (std::get<0> (testInfo.param).name) + "_" + std::get<1> (testInfo.param).name;
        });
}
}
