/*
 * These tests cover the preset store that the desk reaches through the Presets submenu of its
 * SETUP menu, kept as a JSON list in a presets file in the application data folder. The fixture
 * plants raw file text, runs menu items by path, answers the name dialog, and reads back the
 * presets and settings files. The checks cover listing, saving, overwriting, loading and deleting.
 * They also cover damaged or oversized files, which are moved aside to a .bak file, or .bak2 once
 * .bak exists, failed writes that keep the old file and warn, bytes that are not valid UTF-8, and
 * a locked desk. TearDown closes any dialog, destroys the desk and deletes the whole folder tree,
 * so each test starts with no stored files.
 */
#include "app/DeskFileText.h"
#include "app/MainComponent.h"
#include "app/MeterPresets.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "support/FileSizeLimit.h"
#include "support/MenuPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    class DeskPresetsTest : public testing::Test
    {
    protected:
        // The presets file and the settings file the desk writes both live in this folder.
        juce::File folder() const { return PlatformFolders::applicationData().getChildFile ("Norvane/TAVIX"); }
        juce::File presetsFile() const { return folder().getChildFile ("presets.json"); }

        // Lets a test plant any text, valid or damaged, before the desk reads the file.
        void writePresets (const juce::String& text)
        {
            folder().createDirectory();
            presetsFile().replaceWithText (text);
        }

        // Parses whatever is on disk now, so each call sees the latest rewrite.
        juce::var savedPresets() const { return juce::JSON::parse (presetsFile().loadFileAsString()); }

        // Builds only the Presets submenu into a fresh menu and flattens it into one path line per
        // item; the desk reads the file each time the menu is built.
        juce::StringArray presetMenuLines()
        {
            juce::PopupMenu menu;
            desk->addPresetsSubmenu (menu);
            return Testing::describeMenu (menu);
        }

        /** Runs an item of the SETUP menu's Presets submenu, e.g. "Show / Load". */
        void choose (const juce::String& path)
        {
            // A fresh SETUP menu is built for each choice, so its items match the file as it is
            // now.
            ASSERT_TRUE (Testing::chooseMenuItem (desk->buildSetupMenu(), "Presets / " + path)) << path;
        }

        void colourChannel (int channel, juce::uint32 argb)
        {
            // The way a cell's menu does it, so the desk's colours follow.
            desk->getCell (channel)->onColourChanged (channel, argb);
            // The field is set as well, because later checks read the colour back from the cell.
            desk->getCell (channel)->colour = argb;
        }

        // The name dialog is a modal AlertWindow; this returns null when no modal component is of
        // that type.
        static juce::AlertWindow* dialog()
        {
            return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        }

        // Types into the "name" editor, ends the modal state with result, then pumps messages so
        // the dialog's callback, and any file write, finishes before the checks run.
        static void closeDialog (int result, const juce::String& text = {})
        {
            if (auto* window = dialog())
            {
                if (auto* editor = window->getTextEditor ("name"))
                    editor->setText (text);

                window->exitModalState (result);
                Testing::pumpMessages (30);
            }
        }

        void TearDown() override
        {
            // A dialog left open by a failed assertion is closed before the desk it belongs to is
            // destroyed.
            closeDialog (0);
            desk.reset();
            PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
        }

        Testing::RecordingMessageBoxes boxes;
        AudioEngine engine;
        ThemeBroadcaster theme;
        // Held by unique_ptr so that TearDown can destroy the desk before the folder is deleted.
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (&engine, &theme);
    };

    //==============================================================================
    TEST_F (DeskPresetsTest, MenuListsEveryStoredPresetWithItsThreeCommands)
    {
        // With no file the submenu holds only the save item.
        EXPECT_EQ (presetMenuLines().joinIntoString ("\n"),
                   "Presets [>]\n"
                   "Presets / Save current as preset...");

        // Four elements: a named object, an object without a name, a non-object, and a duplicate
        // name. Each gets its own entry in file order; the unnamed object and the number both show
        // as "(unnamed)", and duplicates are not merged.
        writePresets (R"([{"name": "Show A"}, {"labels": "X"}, 3, {"name": "Show A"}])");

        EXPECT_EQ (presetMenuLines().joinIntoString ("\n"),
                   "Presets [>]\n"
                   "Presets / Save current as preset...\n"
                   "Presets / ---\n"
                   "Presets / Show A [>]\n"
                   "Presets / Show A / Load\n"
                   "Presets / Show A / Overwrite with current\n"
                   "Presets / Show A / Delete\n"
                   "Presets / (unnamed) [>]\n"
                   "Presets / (unnamed) / Load\n"
                   "Presets / (unnamed) / Overwrite with current\n"
                   "Presets / (unnamed) / Delete\n"
                   "Presets / (unnamed) [>]\n"
                   "Presets / (unnamed) / Load\n"
                   "Presets / (unnamed) / Overwrite with current\n"
                   "Presets / (unnamed) / Delete\n"
                   "Presets / Show A [>]\n"
                   "Presets / Show A / Load\n"
                   "Presets / Show A / Overwrite with current\n"
                   "Presets / Show A / Delete");
    }

    // 103 presets, but only the first 100 are listed. The count is 2 lines for the submenu and
    // save item, 1 separator, 4 lines for each of the 100 presets, and 1 closing note: 404.
    TEST_F (DeskPresetsTest, TheMenuListsAHundredAndEverySaveAndDeleteKeepsAll)
    {
        juce::Array<juce::var> stored;

        for (int i = 1; i <= 103; ++i)
            stored.add (MeterPresets::makePreset ("P" + juce::String (i), {}, {}, 1));

        writePresets (juce::JSON::toString (stored));

        const auto lines = presetMenuLines();
        EXPECT_TRUE (lines.contains ("Presets / P100 [>]"));
        EXPECT_FALSE (lines.contains ("Presets / P101 [>]"));
        EXPECT_EQ (lines[lines.size() - 1], "Presets / 3 more presets not listed [d]");
        EXPECT_EQ (lines.size(), 2 + 1 + 100 * 4 + 1);

        // Saving P103 again replaces it in place, saving New appends, and deleting P1 removes the
        // first entry. That gives 103 + 1 - 1 = 103 entries: P2 first, P103 at index 101, New at
        // 102.
        desk->savePreset ("P103");
        desk->savePreset ("New");
        choose ("P1 / Delete");

        juce::StringArray names;
        const auto saved = savedPresets();
        for (const auto& preset : *saved.getArray())
            names.add (preset["name"].toString());

        EXPECT_EQ (names.size(), 103);
        EXPECT_EQ (names[0], "P2");
        EXPECT_EQ (names[101], "P103") << "overwritten where it stood";
        EXPECT_EQ (names[102], "New");
        EXPECT_TRUE (presetMenuLines().contains ("Presets / 3 more presets not listed [d]"));
    }

    TEST_F (DeskPresetsTest, TheNameDialogSavesATrimmedNameAndNothingElse)
    {
        // result 1 confirms the dialog and 0 cancels it. stored is the expected name, or null when
        // no file may be written.
        struct Case { int result; const char* typed; const char* stored; };

        // The cases are a padded name, which is saved trimmed; a name of spaces only, which trims
        // to empty and saves nothing; and a cancelled dialog, which saves nothing.
        for (const auto& c : { Case { 1, "  Show A \t", "Show A" },
                               Case { 1, "   ", nullptr },
                               Case { 0, "Show B", nullptr } })
        {
            // The file is removed before each case, so the check that it doesn't exist reflects
            // this case alone.
            presetsFile().deleteFile();
            choose ("Save current as preset...");

            auto* window = dialog();
            ASSERT_NE (window, nullptr);
            EXPECT_EQ (window->getName(), "Save preset");
            ASSERT_NE (window->getTextEditor ("name"), nullptr);
            // Each dialog opens with an empty name, whatever was typed last time.
            EXPECT_TRUE (window->getTextEditorContents ("name").isEmpty());

            closeDialog (c.result, c.typed);
            EXPECT_EQ (dialog(), nullptr);

            if (c.stored == nullptr)
            {
                EXPECT_FALSE (presetsFile().exists()) << c.typed;
            }
            else
            {
                ASSERT_EQ (savedPresets().size(), 1);
                EXPECT_EQ (savedPresets()[0]["name"].toString(), c.stored);
            }
        }
    }

    TEST_F (DeskPresetsTest, SaveOverwriteLoadAndDeleteRoundTrip)
    {
        desk->getCell (0)->label = "KICK";
        desk->getCell (1)->label = "SNARE\nTOP";
        colourChannel (0, 0xffe85040);
        theme.meterStyle = 2;
        desk->savePreset ("Show A");
        // A name differing only in case is stored as a second preset, so names are compared with
        // case.
        desk->savePreset ("show a");

        // Change everything, then overwrite the first and load it back.
        desk->getCell (0)->label = "BASS";
        colourChannel (0, 0);
        colourChannel (5, 0xff00ff00);
        theme.meterStyle = 0;
        // Overwrite replaces the first entry where it stands with the current state, here meter
        // style 0.
        choose ("Show A / Overwrite with current");

        ASSERT_EQ (savedPresets().size(), 2);
        EXPECT_EQ (savedPresets()[0]["name"].toString(), "Show A") << "overwritten in place";
        EXPECT_EQ (savedPresets()[0]["meterStyle"].toString(), "0");
        EXPECT_EQ (savedPresets()[1]["name"].toString(), "show a");

        choose ("show a / Load");
        EXPECT_EQ (desk->getCell (0)->label, "KICK");
        // The newline in channel 1's label was stored as a space.
        EXPECT_EQ (desk->getCell (1)->label, "SNARE TOP") << "a line break inside a label was saved as a blank";
        // A channel the preset gave no label shows its default text, yet it is still marked as a
        // custom label.
        EXPECT_EQ (desk->getCell (2)->label, "DANTE 03");
        EXPECT_TRUE (desk->getCell (2)->customLabel) << "every label a preset gives is the user's";
        EXPECT_EQ (desk->getCell (0)->colour, 0xffe85040u);
        // Channel 5 was coloured after the save, and loading sets it back to the preset's 0, so
        // all colours are replaced.
        EXPECT_EQ (desk->getCell (5)->colour, 0u);
        EXPECT_EQ (theme.meterStyle, 2);

        // Loading also rewrites the settings file: meterStyle holds the loaded style, and colours
        // is a comma-separated list starting with channel 0.
        const auto settings = juce::JSON::parse (folder().getChildFile ("settings.json").loadFileAsString());
        EXPECT_EQ ((int) settings["meterStyle"], 2);
        EXPECT_TRUE (settings["colours"].toString().startsWith ("ffe85040,0,0,0,0,0,"));

        // The delete matches case, so "show a" survives.
        choose ("Show A / Delete");
        ASSERT_EQ (savedPresets().size(), 1);
        EXPECT_EQ (savedPresets()[0]["name"].toString(), "show a");
    }

    TEST_F (DeskPresetsTest, DeletingRemovesEveryPresetOfTheNameAndAlwaysRewrites)
    {
        writePresets (R"([{"name": "A"}, {"name": "B"}, {"name": "A"}])");
        choose ("A / Delete");
        // Every entry named A is removed, and the rest is rewritten compactly.
        EXPECT_EQ (juce::JSON::toString (savedPresets(), true), R"([{"name": "B"}])");

        // Deleting from a missing file still writes an empty list.
        presetsFile().deleteFile();
        desk->deletePreset ("nothing");
        EXPECT_EQ (presetsFile().loadFileAsString(), "[]");
    }

    TEST_F (DeskPresetsTest, LoadingAnElementThatIsNoObjectClearsTheColoursOnly)
    {
        // A list whose only element is a number, shown as "(unnamed)".
        writePresets ("[7]");
        colourChannel (3, 0xff112233);
        desk->getCell (3)->label = "KEEP";
        theme.meterStyle = 2;

        choose ("(unnamed) / Load");

        // Labels and meter style are left as they were, but every label loses its custom mark and
        // every colour is set to 0.
        EXPECT_EQ (desk->getCell (3)->label, "KEEP");
        EXPECT_FALSE (desk->getCell (3)->customLabel);
        EXPECT_EQ (desk->getCell (3)->colour, 0u);
        EXPECT_EQ (theme.meterStyle, 2);
        // 63 copies of "0," plus a final "0" makes 64 zero colours, one per channel.
        EXPECT_EQ (juce::JSON::parse (folder().getChildFile ("settings.json").loadFileAsString())["colours"].toString(),
                   juce::String::repeatedString ("0,", 63) + "0");
    }

    TEST_F (DeskPresetsTest, ADamagedFileIsKeptAsideBeforeANewOneIsWritten)
    {
        // Invalid JSON, so the menu shows only the submenu and save lines.
        writePresets (R"([{"name": "A"},, {"name": "B"}])");
        EXPECT_EQ (presetMenuLines().size(), 2) << "reads as no presets";

        // The save first copies the damaged text to presets.json.bak, then writes a fresh list
        // holding only C; A and B are not recovered.
        desk->savePreset ("C");
        EXPECT_EQ (folder().getChildFile ("presets.json.bak").loadFileAsString(), R"([{"name": "A"},, {"name": "B"}])");
        ASSERT_EQ (savedPresets().size(), 1);
        EXPECT_EQ (savedPresets()[0]["name"].toString(), "C");

        // A second damage never replaces the first one kept.
        writePresets ("{}");
        desk->deletePreset ("C");
        EXPECT_EQ (folder().getChildFile ("presets.json.bak").loadFileAsString(), R"([{"name": "A"},, {"name": "B"}])");
        EXPECT_EQ (folder().getChildFile ("presets.json.bak2").loadFileAsString(), "{}");
        EXPECT_EQ (presetsFile().loadFileAsString(), "[]");
    }

    TEST_F (DeskPresetsTest, AFailingSaveOrDeleteKeepsTheOldFileAndWarns)
    {
        writePresets (R"([{"name": "A"}])");

        // The same checks run for a save, then for a delete.
        for (const bool deleting : { false, true })
        {
            boxes.shown.clear();
            {
                // While tiny is in scope, the rewrite of the list fails.
                const Testing::ScopedFileSizeLimit tiny (4);
                deleting ? desk->deletePreset ("Z") : desk->savePreset ("B");   // both rewrite the list
            }

            EXPECT_EQ (presetsFile().loadFileAsString(), R"([{"name": "A"}])");
            // The folder holds exactly one entry, the untouched presets file, so neither a backup
            // nor a half-written file is left.
            EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
                << "nothing set aside, no temporary file left";

            ASSERT_EQ (boxes.shown.size(), 1u) << (deleting ? "delete" : "save");
            EXPECT_EQ (boxes.shown[0].icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (boxes.shown[0].title, "Presets");
            // The warning names the full path of the presets file.
            EXPECT_EQ (boxes.shown[0].text, "The presets could not be saved to " + presetsFile().getFullPathName() + ".");
        }
    }

    TEST_F (DeskPresetsTest, AFileBeyondTheSizeBoundReadsAsNoneAndIsKeptAside)
    {
        // A valid list, padded past the bound: far too large to be the desk's.
        folder().createDirectory();
        {
            juce::FileOutputStream out (presetsFile());
            out.writeText (R"([{"name": "A"}])", false, false, nullptr);
            // The list followed by maxBytes spaces, so the file exceeds the bound by the list's
            // own length even though its JSON is valid.
            out.writeRepeatedByte (' ', (size_t) DeskFileText::maxBytes);
        }
        const auto size = presetsFile().getSize();

        EXPECT_EQ (presetMenuLines().size(), 2) << "reads as no presets";

        desk->savePreset ("C");
        // The oversized file is moved aside whole, with no warning, and a fresh list holding C is
        // written.
        EXPECT_EQ (folder().getChildFile ("presets.json.bak").getSize(), size);
        ASSERT_EQ (savedPresets().size(), 1);
        EXPECT_EQ (savedPresets()[0]["name"].toString(), "C");
        EXPECT_TRUE (boxes.shown.empty());
    }

    TEST_F (DeskPresetsTest, BytesThatAreNoUtf8ReadAsQuestionMarks)
    {
        writePresets ("[]");
        // writePresets created the folder; these 20 raw bytes replace the file, and each byte that
        // isn't valid UTF-8 shows as one question mark.
        presetsFile().replaceWithData ("[{\"name\": \"A\xfa\x97\x97\x97\x97\"}]", 20);

        // Index 3 is the first preset, after the submenu line, the save item and the separator.
        EXPECT_EQ (presetMenuLines()[3], "Presets / A????? [>]");
    }

    TEST_F (DeskPresetsTest, ALockedDeskTakesNoPresetCommands)
    {
        writePresets (R"([{"name": "A", "labels": "NEW"}])");
        // The menu is built before locking, so its items and their actions exist and can be run
        // once the desk is locked.
        const auto staleMenu = desk->buildSetupMenu();
        desk->lockNow();

        for (const auto* path : { "Presets / A / Load", "Presets / A / Delete", "Presets / Save current as preset..." })
        {
            const auto* item = Testing::findMenuItem (staleMenu, path);
            ASSERT_NE (item, nullptr) << path;
            item->action();
        }

        // After the three actions the label still has its default text, the file still holds its
        // single preset, and no name dialog is open.
        EXPECT_EQ (desk->getCell (0)->label, "DANTE 01");
        EXPECT_EQ (savedPresets().size(), 1);
        EXPECT_EQ (dialog(), nullptr);
    }
}
}
