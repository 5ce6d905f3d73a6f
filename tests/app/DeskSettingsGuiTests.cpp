/*
 * Checks that MainComponent loads the stored settings file when it is constructed, pushes the
 * values into the AudioEngine and ThemeBroadcaster it is given, and reports files or PINs it
 * cannot use through message boxes. Each test gets a fresh fixture with a recording of shown
 * boxes, an engine and a theme. It writes the file first, then constructs the desk, then checks.
 * Boxes arrive through the message loop, so tests pump messages before reading them. TearDown
 * removes the whole settings folder so no test sees another's files.
 */
#include "app/DeskFileText.h"
#include "app/MainComponent.h"
#include "app/PinEntry.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Norvane
{
namespace
{
    class DeskSettingsFileTest : public testing::Test
    {
    protected:
        // The path sits under the platform's real application-data folder, so these tests read and
        // write the current user's files there.
        juce::File settingsFile() const
        {
            return PlatformFolders::applicationData().getChildFile ("Norvane/TAVIX/settings.json");
        }

        // Must run before a MainComponent is constructed, because the desk reads the file only at
        // construction.
        void writeSettings (const juce::String& json)
        {
            settingsFile().getParentDirectory().createDirectory();
            settingsFile().replaceWithText (json);
        }

        // Deleting the folder rather than the file also removes any settings.json.bak and
        // presets.json a test left behind.
        void TearDown() override { settingsFile().getParentDirectory().deleteRecursively(); }

        // Records each box's title and text in shown instead of displaying it, so tests compare
        // the exact wording.
        Testing::RecordingMessageBoxes boxes;
        // The engine and theme are passed to the desk by pointer, and tests read the loaded values
        // back from them.
        AudioEngine engine;
        ThemeBroadcaster theme;
    };

    TEST_F (DeskSettingsFileTest, StartsFromTheStoredValues)
    {
        // The key crackleSens lands in engine.crackleSensitivity, not in a field of the same name.
        writeSettings (R"({"meterStyle": 2, "crackleSens": 1, "peakHoldPermanent": true})");

        // Construction alone applies the file; with no pinHash stored the desk starts unlocked.
        MainComponent desk (&engine, &theme);
        EXPECT_EQ (theme.meterStyle, 2);
        EXPECT_EQ (engine.crackleSensitivity.load(), 1);
        EXPECT_TRUE (engine.peakHoldPermanent.load());
        EXPECT_FALSE (desk.isLocked());
    }

    TEST_F (DeskSettingsFileTest, AFileBeyondTheSizeBoundIsNotRead)
    {
        // The JSON is valid, but the padding of maxBytes spaces plus the object pushes the file
        // past the bound, so only its size can cause the refusal.
        writeSettings (R"({"meterStyle": 2})" + juce::String::repeatedString (" ", (int) DeskFileText::maxBytes));

        MainComponent desk (&engine, &theme);
        // Style 1 is the default that DeskSettings writes, so this shows nothing from the file was
        // applied.
        EXPECT_EQ (theme.meterStyle, 1) << "the built-in style";

        // Pumping a fixed 30 rounds gives any duplicate box time to appear, so the count of
        // exactly one is meaningful.
        Testing::pumpMessages (30);
        ASSERT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (boxes.shown[0].title, "Settings");
        EXPECT_EQ (boxes.shown[0].text, "The settings file " + settingsFile().getFullPathName() + " could not be read. "
                                        "The desk started with its default settings, and so with no PIN. "
                                        "The file will be kept as " + settingsFile().getFullPathName() + ".bak"
                                        " before the first change is saved.");
    }

    TEST_F (DeskSettingsFileTest, FailingSavesWarnOncePerRunAndAPinChangeEveryTime)
    {
        // No file is written, so the desk starts from defaults.
        MainComponent desk (&engine, &theme);
        const auto couldNotSave = "The settings could not be saved to " + settingsFile().getFullPathName() + ".";
        const auto pinNotStored = "The PIN could not be stored: it holds until the desk is closed, "
                                  "and the desk will not ask for it at the next start.";
        const auto pinNotRemoved = "The PIN could not be removed from the stored settings: "
                                   "the desk will ask for it at the next start.";

        PinEntry pin;
        for (auto digit : { '1', '9', '7', '3' })
            pin.append (digit);

        // Joining title and text lets the whole ordered list of boxes be compared in one check.
        const auto texts = [this]
        {
            juce::StringArray shown;
            for (const auto& box : boxes.shown)
                shown.add (box.title + ": " + box.text);
            return shown;
        };

        {
            // While this guard is in scope, every save in the block fails. Three meter and
            // auto-lock changes yield one shared warning, but setting and removing the PIN each
            // get their own message.
            const Testing::ScopedFileSizeLimit tiny (4);
            desk.setMeterStyle (0);
            desk.setMeterStyle (2);
            desk.setPin (pin);
            // A PIN whose store failed still works in memory for the rest of the run.
            EXPECT_TRUE (desk.verifyPin (pin)) << "the new PIN holds for this run";
            desk.setAutoLock (5);
            desk.removePin();
        }

        EXPECT_EQ (texts(), juce::StringArray ("Settings: " + couldNotSave, juce::String ("Settings: ") + pinNotStored,
                                               juce::String ("Settings: ") + pinNotRemoved));
        // None of the failed saves leaves a partial file behind.
        EXPECT_FALSE (settingsFile().exists());

        // A save that works ends the run: the next failure is said again.
        boxes.shown.clear();
        // This save succeeds, shows no box, and re-arms the once-per-run warning.
        desk.setMeterStyle (0);
        EXPECT_TRUE (boxes.shown.empty());

        {
            const Testing::ScopedFileSizeLimit tiny (4);
            desk.setMeterStyle (1);
        }

        EXPECT_EQ (texts(), juce::StringArray ("Settings: " + couldNotSave));
        // The failed save left the file from the successful one, with style 0, in place.
        EXPECT_EQ ((int) juce::JSON::parse (settingsFile().loadFileAsString())["meterStyle"], 0) << "the last stored file stays";
    }

    TEST_F (DeskSettingsFileTest, StoredPinLocksTheDeskAtOnce)
    {
        // A hash of 64 hex digits and a salt of 32 form a usable PIN, so the desk locks during
        // construction.
        writeSettings ("{\"pinHash\": \"" + juce::String::repeatedString ("ab", 32)
                       + "\", \"pinSalt\": \"" + juce::String::repeatedString ("cd", 16) + "\"}");

        MainComponent desk (&engine, &theme);
        EXPECT_TRUE (desk.isLocked());
    }

    TEST_F (DeskSettingsFileTest, DamagedPinDoesNotLockTheDeskForGood)
    {
        // Hash and salt too short to use must not lock the desk, or it could never be unlocked.
        writeSettings (R"({"pinHash": "abc", "pinSalt": "def"})");

        MainComponent desk (&engine, &theme);
        EXPECT_FALSE (desk.isLocked());
    }

    TEST_F (DeskSettingsFileTest, AStoredPinThatCannotBeUsedIsSaidAndTheFileKept)
    {
        const auto hash = juce::String::repeatedString ("ab", 32);
        const auto salt = juce::String::repeatedString ("cd", 16);

        // said marks the cases that expect a warning box and a .bak copy of the file.
        struct Case { const char* what; juce::String hash, salt; bool said; };

        for (const auto& c : { Case { "salt one digit short", hash, salt.dropLastCharacters (1), true },
                               Case { "a hash digit not hex", hash.replaceSection (10, 1, "g"), salt, true },
                               Case { "hash without salt", hash, {}, true },
                               Case { "salt without hash", {}, salt, true },
                               Case { "no PIN at all", {}, {}, false } })
        {
            SCOPED_TRACE (c.what);
            const auto stored = "{\"meterStyle\": 2, \"pinHash\": \"" + c.hash + "\", \"pinSalt\": \"" + c.salt + "\"}";
            writeSettings (stored);
            // The fixture lives across every loop pass, so boxes from the previous case are
            // cleared first.
            boxes.shown.clear();

            {
                // The inner scope destroys the desk before the files on disk are checked.
                MainComponent desk (&engine, &theme);
                EXPECT_FALSE (desk.isLocked());
                EXPECT_EQ (theme.meterStyle, 2) << "the other settings are in use";

                if (c.said)
                {
                    // ASSERT stops this case before boxes.shown[0] is read from an empty list.
                    ASSERT_TRUE (Testing::pumpMessagesUntil ([this] { return ! boxes.shown.empty(); }));
                    EXPECT_EQ (boxes.shown[0].title, "Settings");
                    EXPECT_EQ (boxes.shown[0].text, "The PIN stored in " + settingsFile().getFullPathName() + " cannot be used. "
                                                    "The desk started without a PIN; your other settings are in use. "
                                                    "The file will be kept as " + settingsFile().getFullPathName() + ".bak"
                                                    " before the first change is saved.");
                }
                else
                {
                    Testing::pumpMessages (30);
                    EXPECT_TRUE (boxes.shown.empty());
                }

                // The first change is what copies the file aside as .bak and then saves.
                desk.setMeterStyle (0);
            }

            const auto aside = settingsFile().getSiblingFile ("settings.json.bak");
            EXPECT_EQ (aside.existsAsFile(), c.said);

            if (c.said)
            {
                EXPECT_EQ (aside.loadFileAsString(), stored) << "kept as it was";
            }

            // The saved file drops an unusable PIN as empty strings and keeps the new style.
            const auto saved = juce::JSON::parse (settingsFile().loadFileAsString());
            EXPECT_EQ ((int) saved["meterStyle"], 0);
            EXPECT_EQ (saved["pinHash"].toString(), "");
            EXPECT_EQ (saved["pinSalt"].toString(), "");

            // TearDown runs only once after the loop, so each case removes its own files and
            // resets the theme to the default style. That way the next case's check for 2 proves
            // it came from the file.
            settingsFile().getParentDirectory().deleteRecursively();
            theme.meterStyle = 1;
        }
    }

    TEST_F (DeskSettingsFileTest, TheDesksFolderAndFilesAreTheUsersAlone)
    {
        // Removing the whole tree makes the desk create both folder levels itself.
        PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
        // A zero umask makes the observed modes the ones the desk asks for, not ones the process
        // mask narrows; the old mask is put back after the desk is gone.
        const auto before = ::umask (0);

        {
            MainComponent desk (&engine, &theme);
            desk.setMeterStyle (0);
            // savePreset writes presets.json beside settings.json, so its mode is checked too.
            desk.savePreset ("A");
        }

        ::umask (before);

        const auto modeOf = [] (const juce::File& file)
        {
            struct stat info {};
            // Returns -1 when stat fails, so a missing file fails every mode check; masking with
            // 0777 keeps only the permission bits.
            return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
        };

        const auto folder = settingsFile().getParentDirectory();
        EXPECT_EQ (modeOf (folder.getParentDirectory()), 0700) << "Norvane";
        EXPECT_EQ (modeOf (folder), 0700) << "TAVIX";
        EXPECT_EQ (modeOf (settingsFile()), 0600);
        EXPECT_EQ (modeOf (folder.getChildFile ("presets.json")), 0600);
        PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
    }

    TEST_F (DeskSettingsFileTest, SavesTheWholeFileFromTheDesk)
    {
        // Keys absent here, such as qcLogging, must still appear in the saved file with their
        // defaults.
        writeSettings (R"({"meterStyle": 0, "transport": 1, "autoLockMinutes": 5})");

        MainComponent desk (&engine, &theme);
        desk.saveSettings();

        const auto saved = juce::JSON::parse (settingsFile().loadFileAsString());
        EXPECT_EQ ((int) saved["meterStyle"], 0);
        EXPECT_EQ ((int) saved["transport"], 1);
        EXPECT_EQ ((int) saved["autoLockMinutes"], 5);
        EXPECT_TRUE ((bool) saved["qcLogging"]);
        // Once every CRLF pair is removed no bare newline remains, so every line the desk writes
        // ends in CRLF.
        EXPECT_FALSE (settingsFile().loadFileAsString().replace ("\r\n", "").containsChar ('\n'));
    }
}
}
