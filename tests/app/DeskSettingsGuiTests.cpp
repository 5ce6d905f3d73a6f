#include "app/DeskFileText.h"
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    class DeskSettingsFileTest : public testing::Test
    {
    protected:
        juce::File settingsFile() const
        {
            return PlatformFolders::applicationData().getChildFile ("Norvane/TAVIX/settings.json");
        }

        void writeSettings (const juce::String& json)
        {
            settingsFile().getParentDirectory().createDirectory();
            settingsFile().replaceWithText (json);
        }

        void TearDown() override { settingsFile().deleteFile(); }

        AudioEngine engine;
        ThemeBroadcaster theme;
    };

    TEST_F (DeskSettingsFileTest, StartsFromTheStoredValues)
    {
        writeSettings (R"({"meterStyle": 2, "crackleSens": 1, "peakHoldPermanent": true})");

        MainComponent desk (&engine, &theme);
        EXPECT_EQ (theme.meterStyle, 2);
        EXPECT_EQ (engine.crackleSensitivity.load(), 1);
        EXPECT_TRUE (engine.peakHoldPermanent.load());
        EXPECT_FALSE (desk.isLocked());
    }

    TEST_F (DeskSettingsFileTest, AFileBeyondTheSizeBoundIsNotRead)
    {
        writeSettings (R"({"meterStyle": 2})" + juce::String::repeatedString (" ", (int) DeskFileText::maxBytes));

        MainComponent desk (&engine, &theme);
        EXPECT_EQ (theme.meterStyle, 1) << "the built-in style";
    }

    TEST_F (DeskSettingsFileTest, StoredPinLocksTheDeskAtOnce)
    {
        writeSettings ("{\"pinHash\": \"" + juce::String::repeatedString ("ab", 32)
                       + "\", \"pinSalt\": \"" + juce::String::repeatedString ("cd", 16) + "\"}");

        MainComponent desk (&engine, &theme);
        EXPECT_TRUE (desk.isLocked());
    }

    TEST_F (DeskSettingsFileTest, DamagedPinDoesNotLockTheDeskForGood)
    {
        writeSettings (R"({"pinHash": "abc", "pinSalt": "def"})");

        MainComponent desk (&engine, &theme);
        EXPECT_FALSE (desk.isLocked());
    }

    TEST_F (DeskSettingsFileTest, SavesTheWholeFileFromTheDesk)
    {
        writeSettings (R"({"meterStyle": 0, "transport": 1, "autoLockMinutes": 5})");

        MainComponent desk (&engine, &theme);
        desk.saveSettings();

        const auto saved = juce::JSON::parse (settingsFile().loadFileAsString());
        EXPECT_EQ ((int) saved["meterStyle"], 0);
        EXPECT_EQ ((int) saved["transport"], 1);
        EXPECT_EQ ((int) saved["autoLockMinutes"], 5);
        EXPECT_TRUE ((bool) saved["qcLogging"]);
        EXPECT_FALSE (settingsFile().loadFileAsString().replace ("\r\n", "").containsChar ('\n'));
    }
}
}
