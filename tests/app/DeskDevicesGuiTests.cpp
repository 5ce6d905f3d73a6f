/*
 * GUI tests of the desk's audio device controls against fake device types, with message boxes
 * recorded rather than shown. DeskDevicesTest builds a world with four inputs and one output, then
 * an engine and a desk. Each test finds controls by scanning the desk's children, clicks buttons
 * and pumps messages, then checks the combo, the toggles, the recorded boxes and the engine.
 * DeskWithoutDevicesTest builds its own world inside the test. DeskStalledServerTest adds a second
 * engine and desk whose server probe can be held, to show that a silent server leaves the list,
 * the selection and the running device unchanged.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"

#include "support/FakeAudioDeviceType.h"
#include "support/HeldServerProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    /** The desk's combo boxes in child order: 0 devices, 1 rate. */
    juce::ComboBox& comboOf (MainComponent& desk, int index)
    {
        // Only combo boxes are counted, so index 1 is the second combo whatever other children lie
        // between.
        int seen = 0;
        for (auto* child : desk.getChildren())
            if (auto* c = dynamic_cast<juce::ComboBox*> (child))
                if (seen++ == index)
                    return *c;

        // Throwing instead of returning means no invalid reference escapes; gtest reports the
        // exception as a failure.
        throw std::runtime_error ("no combo");
    }

    /** A desk whose engine sees only stand-in devices. */
    class DeskDevicesTest : public testing::Test
    {
    protected:
        static std::unique_ptr<AudioEngine> makeEngine (Testing::FakeAudioDeviceWorld& world)
        {
            // The tests pick these devices by combo id in list order: 1 Generic, 2 Dante, 3 MOTU
            // with 32 inputs, and 4 Broken Dante, which fails to open with that error.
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

        juce::ComboBox& deviceCombo() { return comboOf (*desk, 0); }
        juce::ComboBox& rateCombo() { return comboOf (*desk, 1); }

        void click (const juce::String& name)
        {
            button (name).triggerClick();
            // Pumps messages so that whatever the click leaves to the message loop has run before
            // the test checks.
            Testing::pumpMessages (15);
        }

        void TearDown() override
        {
            // The desk was given the engine's raw pointer, so it is destroyed before the engine.
            desk.reset();
            engine.reset();
        }

        Testing::RecordingMessageBoxes boxes;
        Testing::FakeAudioDeviceWorld world;
        // Members are built in declaration order: the box recorder first, then the world before
        // the engine made from it, then the engine and theme before the desk.
        std::unique_ptr<AudioEngine> engine = makeEngine (world);
        ThemeBroadcaster theme;
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (engine.get(), &theme);
    };

    TEST_F (DeskDevicesTest, TransportKeywordsChooseTheDevice)
    {
        // With no choice made, the desk starts on the Dante device, id 2, rather than the first
        // one listed.
        EXPECT_EQ (deviceCombo().getText(), "Dante Virtual Soundcard");
        EXPECT_EQ (deviceCombo().getSelectedId(), 2);

        click ("AVB");
        EXPECT_EQ (deviceCombo().getText(), "MOTU AVB 32");
        EXPECT_TRUE (button ("AVB").getToggleState());
        EXPECT_FALSE (button ("DANTE").getToggleState());
        // An available device is chosen without any message box.
        EXPECT_TRUE (boxes.shown.empty());

        click ("DANTE");
        EXPECT_EQ (deviceCombo().getText(), "Dante Virtual Soundcard");
    }

    TEST_F (DeskDevicesTest, HandPickedDeviceSurvivesChangeMessages)
    {
        // Chosen silently, so only the combo holds this pick; the refill that follows must keep
        // it.
        deviceCombo().setSelectedId (1, juce::dontSendNotification);

        desk->listenToChannel (3);        // the engine's change message refills the combo
        Testing::pumpMessages (20);
        EXPECT_EQ (deviceCombo().getText(), "Generic Low Latency");
    }

    TEST_F (DeskDevicesTest, ConnectOutcomes)
    {
        // Id 0 clears the selection, which gives the "No device" case.
        deviceCombo().setSelectedId (0, juce::dontSendNotification);
        click ("CONNECT");
        ASSERT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (boxes.shown[0].title, "No device");
        EXPECT_EQ (boxes.shown[0].text, "Select an audio device first.");
        EXPECT_FALSE (engine->running.load());

        // Id 4 is Broken Dante, whose open fails; the warning repeats the engine's status text.
        deviceCombo().setSelectedId (4, juce::dontSendNotification);
        click ("CONNECT");
        ASSERT_EQ (boxes.shown.size(), 2u);
        EXPECT_EQ (boxes.shown[1].title, "Connection failed");
        EXPECT_EQ (boxes.shown[1].text, engine->getStatusText());
        EXPECT_EQ (boxes.shown[1].icon, juce::MessageBoxIconType::WarningIcon);

        // Id 3 has 32 inputs, fewer than the 64 required, so a box warns but the device keeps
        // running.
        deviceCombo().setSelectedId (3, juce::dontSendNotification);
        click ("CONNECT");
        ASSERT_EQ (boxes.shown.size(), 3u);
        EXPECT_EQ (boxes.shown[2].title, "Insufficient channels");
        EXPECT_TRUE (boxes.shown[2].text.startsWith (engine->getStatusText() + "\n\nThe app requires 64 channels"));
        EXPECT_TRUE (engine->running.load()) << "a device with too few inputs stays open";

        // Id 2 opens with all 64 inputs, so no box is added.
        deviceCombo().setSelectedId (2, juce::dontSendNotification);
        click ("CONNECT");
        EXPECT_EQ (boxes.shown.size(), 3u) << "a full device connects silently";
        EXPECT_TRUE (engine->running.load());
        EXPECT_EQ (engine->activeInputChannels.load(), 64);
    }

    TEST_F (DeskDevicesTest, RateChoiceWarnsOnlyForNinetySix)
    {
        // The first and third choices of id 2 each show the box. Id 1 shows none, and choosing id
        // 2 while it is already selected sends no change, so exactly two boxes result.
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
        // The only input device has no Dante in its name, so the DANTE transport finds no match.
        world.addType ("Fake Input", { { "Generic Low Latency" } });
        world.addType ("Fake Output", { { "Headphones", 0, 2 } });
        engine = std::make_unique<AudioEngine> (world.engineTypes ("Fake Input", "Fake Output"));

        {
            // Scoped so the desk is destroyed before engine.reset below.
            MainComponent desk (engine.get(), &theme);
            for (auto* child : desk.getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getName() == "DANTE")
                    b->triggerClick();
            Testing::pumpMessages (15);

            ASSERT_EQ (boxes.shown.size(), 1u);
            EXPECT_EQ (boxes.shown[0].icon, juce::MessageBoxIconType::InfoIcon);
            // Built with CharPointer_UTF8 so the escaped bytes are read as UTF-8 rather than as
            // separate characters.
            EXPECT_EQ (boxes.shown[0].title, juce::String (juce::CharPointer_UTF8 ("Dante \xe2\x80\x94 no device detected")));

            for (auto* child : desk.getChildren())
                if (auto* c = dynamic_cast<juce::ComboBox*> (child))
                {
                    // Only the first combo, the device list, is checked; its empty-state hint
                    // tells the user what to pick.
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
    /** A desk whose audio server can be made to stall. */
    class DeskStalledServerTest : public DeskDevicesTest
    {
    protected:
        // Two inputs only, and the engine's server probe comes from the held server, so a test can
        // make it hang.
        static std::unique_ptr<AudioEngine> makeEngine (Testing::FakeAudioDeviceWorld& world, const Testing::HeldServerProbe& server)
        {
            world.addType ("Fake Input", { { "Generic Low Latency" }, { "Dante Virtual Soundcard" } });
            world.addType ("Fake Output", { { "Headphones", 0, 2 } });
            auto types = world.engineTypes ("Fake Input", "Fake Output");
            types.probeServer = server.probe();
            return std::make_unique<AudioEngine> (types);
        }

        void TearDown() override
        {
            // Releases the probe before anything is destroyed, so a held probe can end rather than
            // outlive the test.
            server.letGo();
            DeskDevicesTest::TearDown();
        }

        Testing::HeldServerProbe server;
        Testing::FakeAudioDeviceWorld stallingWorld;
        std::unique_ptr<AudioEngine> stallingEngine = makeEngine (stallingWorld, server);
        // Base members are built first, so the recorder and theme already exist when this desk is
        // made.
        std::unique_ptr<MainComponent> stallingDesk = std::make_unique<MainComponent> (stallingEngine.get(), &theme);

        void expectServerNotice (size_t index)
        {
            ASSERT_GT (boxes.shown.size(), index);
            EXPECT_EQ (boxes.shown[index].icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (boxes.shown[index].text, "The audio server is not answering.");
        }
    };

    TEST_F (DeskStalledServerTest, ScansAndConnectsWaitForAnAnswerAndOtherwiseLeaveEverythingAsItWas)
    {
        auto& combo = comboOf (*stallingDesk, 0);
        ASSERT_EQ (combo.getText(), "Dante Virtual Soundcard");
        // Connected while the server still answers, so a device is running before the stall
        // begins.
        stallingDesk->connectAudioDevice();
        ASSERT_TRUE (stallingEngine->running.load());
        const auto boxesBefore = boxes.shown.size();
        const int probesBefore = server.started();

        server.hold();
        const int scansBefore = stallingWorld.numScans();
        // A new pick held only in the combo; the stalled calls must leave it as it is.
        combo.setSelectedId (1, juce::dontSendNotification);

        // With no answer from the probe, refreshDeviceList returns false and shows the notice.
        EXPECT_FALSE (stallingDesk->refreshDeviceList());
        expectServerNotice (boxesBefore);
        EXPECT_EQ (combo.getNumItems(), 2) << "the list stays as it was";
        EXPECT_EQ (combo.getText(), "Generic Low Latency");

        stallingDesk->connectAudioDevice();
        expectServerNotice (boxesBefore + 1);
        EXPECT_TRUE (stallingEngine->running.load()) << "the running device stays open";
        EXPECT_EQ (stallingEngine->getDeviceName(), "Dante Virtual Soundcard");

        stallingDesk->chooseAudioDevice();
        expectServerNotice (boxesBefore + 2);

        // Three calls made no device scan and started only one probe, because the later calls
        // found the first probe still hanging.
        EXPECT_EQ (stallingWorld.numScans(), scansBefore) << "nothing called into the stalled server";
        EXPECT_EQ (server.started(), probesBefore + 1) << "one probe hangs; no second one joins it";

        server.letGo();
        // Waits for the released probe to finish, so the next call starts a fresh one.
        EXPECT_TRUE (Testing::waitUntil ([&] { return server.ended() == server.started(); }));

        EXPECT_TRUE (stallingDesk->refreshDeviceList());
        // A new probe starts, so a finished probe's answer is not reused.
        EXPECT_EQ (server.started(), probesBefore + 2) << "an answered probe is not taken for the next one";
        EXPECT_GT (stallingWorld.numScans(), scansBefore);

        // The pick made during the stall, Generic Low Latency, now connects without a new box.
        stallingDesk->connectAudioDevice();
        Testing::pumpMessages (15);
        EXPECT_EQ (stallingEngine->getDeviceName(), "Generic Low Latency");
        EXPECT_EQ (boxes.shown.size(), boxesBefore + 3) << "an answering server behaves as ever";
    }

    TEST_F (DeskStalledServerTest, ATransportChoiceKeepsTheListAndOnlySaysTheServerIsSilent)
    {
        server.hold();
        const auto boxesBefore = boxes.shown.size();

        // Transport 1 is AVB, as the hint below shows; no AVB device exists, yet only the server
        // notice appears.
        stallingDesk->setTransport (1);
        ASSERT_EQ (boxes.shown.size(), boxesBefore + 1) << "no second box about a missing AVB device";
        expectServerNotice (boxesBefore);
        EXPECT_EQ (comboOf (*stallingDesk, 0).getNumItems(), 2);
        EXPECT_EQ (comboOf (*stallingDesk, 0).getTextWhenNothingSelected(), "Select your AVB interface");
    }

    TEST_F (DeskDevicesTest, ConnectNamesTheCellsKeepingCustomLabels)
    {
        // A custom label on cell 1 must survive the renaming that a connect performs.
        desk->getCell (1)->label = "MY VOX";
        desk->getCell (1)->customLabel = true;

        deviceCombo().setSelectedId (3, juce::dontSendNotification);   // 32 inputs named "in 1".."in 32"
        click ("CONNECT");

        EXPECT_EQ (desk->getCell (0)->label, "in 1");
        // A name taken from the device leaves nameIsRouted false.
        EXPECT_FALSE (desk->getCell (0)->nameIsRouted);
        EXPECT_EQ (desk->getCell (1)->label, "MY VOX");
        EXPECT_EQ (desk->getCell (31)->label, "in 32");
        EXPECT_EQ (desk->getCell (32)->label, "DANTE 33") << "inputs the device lacks keep the default";
        EXPECT_EQ (desk->getCell (63)->label, "DANTE 64");
    }
}
}
