#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"

#include "support/FakeAudioDeviceType.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    /** A desk whose engine sees only stand-in devices. */
    class DeskDevicesTest : public testing::Test
    {
    protected:
        static std::unique_ptr<AudioEngine> makeEngine (Testing::FakeAudioDeviceWorld& world)
        {
            world.addType ("Fake Input", { { "Generic Low Latency" },
                                           { "Dante Virtual Soundcard" },
                                           { "MOTU AVB 32", 32 },
                                           { "Broken Dante", 64, 2, 48000.0, 256, "driver refused" } });
            world.addType ("Fake Output", { { "Headphones", 0, 2 } });
            return std::make_unique<AudioEngine> (world.engineTypes ("Fake Input", "Fake Output"));
        }

        juce::TextButton& button (const juce::String& name)
        {
            for (auto* child : desk->getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getName() == name)
                    return *b;

            throw std::runtime_error ("no button " + name.toStdString());
        }

        juce::ComboBox& combo (int index)
        {
            int seen = 0;
            for (auto* child : desk->getChildren())
                if (auto* c = dynamic_cast<juce::ComboBox*> (child))
                    if (seen++ == index)
                        return *c;

            throw std::runtime_error ("no combo");
        }

        juce::ComboBox& deviceCombo() { return combo (0); }
        juce::ComboBox& rateCombo() { return combo (1); }

        void click (const juce::String& name)
        {
            button (name).triggerClick();
            Testing::pumpMessages (15);
        }

        void TearDown() override
        {
            desk.reset();
            engine.reset();
        }

        Testing::RecordingMessageBoxes boxes;
        Testing::FakeAudioDeviceWorld world;
        std::unique_ptr<AudioEngine> engine = makeEngine (world);
        ThemeBroadcaster theme;
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (engine.get(), &theme);
    };

    TEST_F (DeskDevicesTest, TransportKeywordsChooseTheDevice)
    {
        EXPECT_EQ (deviceCombo().getText(), "Dante Virtual Soundcard");
        EXPECT_EQ (deviceCombo().getSelectedId(), 2);

        click ("AVB");
        EXPECT_EQ (deviceCombo().getText(), "MOTU AVB 32");
        EXPECT_TRUE (button ("AVB").getToggleState());
        EXPECT_FALSE (button ("DANTE").getToggleState());
        EXPECT_TRUE (boxes.shown.empty());

        click ("DANTE");
        EXPECT_EQ (deviceCombo().getText(), "Dante Virtual Soundcard");
    }

    TEST_F (DeskDevicesTest, HandPickedDeviceSurvivesChangeMessages)
    {
        deviceCombo().setSelectedId (1, juce::dontSendNotification);

        desk->listenToChannel (3);        // the engine's change message refills the combo
        Testing::pumpMessages (20);
        EXPECT_EQ (deviceCombo().getText(), "Generic Low Latency");
    }

    TEST_F (DeskDevicesTest, ConnectOutcomes)
    {
        deviceCombo().setSelectedId (0, juce::dontSendNotification);
        click ("CONNECT");
        ASSERT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (boxes.shown[0].title, "No device");
        EXPECT_EQ (boxes.shown[0].text, "Select an audio device first.");
        EXPECT_FALSE (engine->running.load());

        deviceCombo().setSelectedId (4, juce::dontSendNotification);
        click ("CONNECT");
        ASSERT_EQ (boxes.shown.size(), 2u);
        EXPECT_EQ (boxes.shown[1].title, "Connection failed");
        EXPECT_EQ (boxes.shown[1].text, engine->getStatusText());
        EXPECT_EQ (boxes.shown[1].icon, juce::MessageBoxIconType::WarningIcon);

        deviceCombo().setSelectedId (3, juce::dontSendNotification);
        click ("CONNECT");
        ASSERT_EQ (boxes.shown.size(), 3u);
        EXPECT_EQ (boxes.shown[2].title, "Insufficient channels");
        EXPECT_TRUE (boxes.shown[2].text.startsWith (engine->getStatusText() + "\n\nThe app requires 64 channels"));
        EXPECT_TRUE (engine->running.load()) << "a device with too few inputs stays open";

        deviceCombo().setSelectedId (2, juce::dontSendNotification);
        click ("CONNECT");
        EXPECT_EQ (boxes.shown.size(), 3u) << "a full device connects silently";
        EXPECT_TRUE (engine->running.load());
        EXPECT_EQ (engine->activeInputChannels.load(), 64);
    }

    TEST_F (DeskDevicesTest, RateChoiceWarnsOnlyForNinetySix)
    {
        rateCombo().setSelectedId (2);
        Testing::pumpMessages (15);
        rateCombo().setSelectedId (1);
        Testing::pumpMessages (15);
        rateCombo().setSelectedId (2);
        Testing::pumpMessages (15);
        rateCombo().setSelectedId (2);
        Testing::pumpMessages (15);

        ASSERT_EQ (boxes.shown.size(), 2u);
        EXPECT_EQ (boxes.shown[0].title, "96 kHz mode");
        EXPECT_TRUE (boxes.shown[0].text.contains ("\n\n  - Dante Virtual Soundcard PRO license"));
    }

    class DeskWithoutDevicesTest : public testing::Test
    {
    protected:
        Testing::RecordingMessageBoxes boxes;
        Testing::FakeAudioDeviceWorld world;
        std::unique_ptr<AudioEngine> engine;
        ThemeBroadcaster theme;
    };

    TEST_F (DeskWithoutDevicesTest, TransportWithoutMatchExplainsWhatToDo)
    {
        world.addType ("Fake Input", { { "Generic Low Latency" } });
        world.addType ("Fake Output", { { "Headphones", 0, 2 } });
        engine = std::make_unique<AudioEngine> (world.engineTypes ("Fake Input", "Fake Output"));

        {
            MainComponent desk (engine.get(), &theme);
            for (auto* child : desk.getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getName() == "DANTE")
                    b->triggerClick();
            Testing::pumpMessages (15);

            ASSERT_EQ (boxes.shown.size(), 1u);
            EXPECT_EQ (boxes.shown[0].icon, juce::MessageBoxIconType::InfoIcon);
            EXPECT_EQ (boxes.shown[0].title, juce::String (juce::CharPointer_UTF8 ("Dante \xe2\x80\x94 no device detected")));

            for (auto* child : desk.getChildren())
                if (auto* c = dynamic_cast<juce::ComboBox*> (child))
                {
                    EXPECT_EQ (c->getTextWhenNothingSelected(), "Select your Dante device");
                    break;
                }
        }

        engine.reset();
    }
}
}

namespace Norvane
{
namespace
{
    TEST_F (DeskDevicesTest, ConnectNamesTheCellsKeepingCustomLabels)
    {
        desk->getCell (1)->label = "MY VOX";
        desk->getCell (1)->customLabel = true;

        deviceCombo().setSelectedId (3, juce::dontSendNotification);   // 32 inputs named "in 1".."in 32"
        click ("CONNECT");

        EXPECT_EQ (desk->getCell (0)->label, "in 1");
        EXPECT_FALSE (desk->getCell (0)->nameIsRouted);
        EXPECT_EQ (desk->getCell (1)->label, "MY VOX");
        EXPECT_EQ (desk->getCell (31)->label, "in 32");
        EXPECT_EQ (desk->getCell (32)->label, "DANTE 33") << "inputs the device lacks keep the default";
        EXPECT_EQ (desk->getCell (63)->label, "DANTE 64");
    }
}
}
