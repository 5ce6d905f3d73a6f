/*
 * Runs AudioEngine over a fake device world with two types, one offering input desks and one
 * offering headphones. It checks listing, opening, metering, failed opens, driver restarts,
 * errors, reopening, destruction and the quit path. The fixture builds the engine on demand from
 * the world's types and counts change messages, which arrive only when changeMessages dispatches
 * them. Tests push blocks through the fake devices and read the engine's meters and fields
 * directly.
 */
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "support/AudioTestBlock.h"
#include "support/FakeAudioDeviceType.h"
#include "support/HeldServerProbe.h"
#include "support/TestSupport.h"

namespace Norvane
{
namespace
{
using Testing::FakeAudioDeviceWorld;

const juce::String inputType = "FakeInput";
const juce::String listenType = "FakeListen";
const juce::String em (juce::CharPointer_UTF8 ("\xe2\x80\x94"));

struct ChangeCounter final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class EngineDevices : public ::testing::Test
{
protected:
    EngineDevices()
    {
        // Desk 64 opens at 48000 Hz with 256-sample buffers and 64 inputs, as the tests below read
        // back. Desk 40 has 40 inputs, Fast Desk runs at 96000 Hz with 512, and Broken carries the
        // message its open fails with. The headphone type has one device with no inputs, running
        // at 44100 Hz.
        world.addType (inputType, { { "Desk 64" }, { "Desk 40", 40 }, { "Fast Desk", 64, 2, 96000.0, 512 },
                                    { "Broken", 64, 2, 48000.0, 256, "driver refused the buffer size" } });
        world.addType (listenType, { { "Phones", 0, 2, 44100.0, 512 } });
    }

    AudioEngine& makeEngine()
    {
        // Each call replaces the engine and registers the counter on it, so change counts start
        // from this engine.
        engine = std::make_unique<AudioEngine> (world.engineTypes (inputType, listenType));
        engine->addChangeListener (&changes);
        return *engine;
    }

    /** Delivers pending change messages; returns how many listener calls that made. */
    int changeMessages()
    {
        const int before = changes.count;
        engine->dispatchPendingMessages();
        return changes.count - before;
    }

    // Unregisters the counter from an engine that is still alive; tests that reset the engine
    // themselves leave it null, so this step is skipped.
    void TearDown() override
    {
        if (engine != nullptr)
            engine->removeChangeListener (&changes);
    }

    FakeAudioDeviceWorld world;
    ChangeCounter changes;
    std::unique_ptr<AudioEngine> engine;
};

TEST_F (EngineDevices, ListsTheInputTypesDevices)
{
    auto& e = makeEngine();
    EXPECT_EQ (e.getDeviceNames(), juce::StringArray ({ "Desk 64", "Desk 40", "Fast Desk", "Broken" }));
}

TEST_F (EngineDevices, OpensA64ChannelDeviceAndMetersItsBlocks)
{
    auto& e = makeEngine();
    EXPECT_EQ (e.getStatusText(), "Offline");
    EXPECT_TRUE (e.getInputChannelNames().isEmpty());

    ASSERT_TRUE (e.openDevice ("Desk 64"));
    EXPECT_EQ (changeMessages(), 1);
    EXPECT_TRUE (e.running);
    EXPECT_EQ (e.activeInputChannels, 64);
    EXPECT_EQ (e.getStatusText(), "Connected (64ch)");
    EXPECT_EQ (e.getDeviceName(), "Desk 64");
    EXPECT_EQ (e.sampleRate, 48000.0);
    EXPECT_EQ (e.bufferSize, 256);
    EXPECT_EQ (e.getInputChannelNames().size(), 64);

    auto* device = world.device (inputType);
    ASSERT_NE (device, nullptr);
    // A block at 0.5 gives 20·log10(0.5), about -6.02 dB; reading it on the last channel shows
    // that all 64 channels are metered.
    device->deliverBlock (0.5f, 256);
    EXPECT_NEAR (e.meters[63].peakDb, -6.02f, 0.01f);
}

TEST_F (EngineDevices, TakesTheRateTheDriverRuns)
{
    auto& e = makeEngine();
    ASSERT_TRUE (e.openDevice ("Fast Desk"));
    EXPECT_EQ (e.sampleRate, 96000.0);
    EXPECT_EQ (e.bufferSize, 512);
}

TEST_F (EngineDevices, FewerThan64InputsRunsAndSaysInsufficient)
{
    auto& e = makeEngine();
    ASSERT_TRUE (e.openDevice ("Desk 40"));
    EXPECT_EQ (e.activeInputChannels, 40);
    EXPECT_EQ (e.getStatusText(), "Connected (40ch) " + em + " INSUFFICIENT");

    world.device (inputType)->deliverBlock (0.5f, 256);
    EXPECT_NEAR (e.meters[39].peakDb, -6.02f, 0.01f);
    // Channel 40, the first beyond the device's 40 inputs, stays at the -120 dB floor.
    EXPECT_EQ (e.meters[40].peakDb, -120.0f);

    // Closing turns the insufficient connection into an offline status that explains the channel
    // count.
    e.closeAll();
    EXPECT_EQ (e.getStatusText(),
               "Device only exposes 40 input channels " + em + " need 64. Verify Dante Virtual Soundcard is set to 64"
                   + juce::String (juce::CharPointer_UTF8 ("\xc3\x97"))
                   + "64 channels (ASIO mode) and the network has a Dante leader clock present.");
}

struct FailedOpenCase
{
    const char* name;
    const char* device;
    const char* expectedStatus;
};

class EngineFailedOpen : public EngineDevices, public ::testing::WithParamInterface<FailedOpenCase> {};

// A good open comes first, so the test also shows that a failed open tears down the running device
// and sends exactly one change for it, while the device name stays that of the last success.
TEST_P (EngineFailedOpen, ReportsTheReasonAndLeavesNothingOpen)
{
    auto& e = makeEngine();
    ASSERT_TRUE (e.openDevice ("Desk 64"));
    changeMessages();

    EXPECT_FALSE (e.openDevice (GetParam().device));
    EXPECT_EQ (e.getStatusText(), GetParam().expectedStatus);
    EXPECT_FALSE (e.running);
    EXPECT_EQ (e.activeInputChannels, 0);
    EXPECT_EQ (world.numAlive(), 0) << "the previous device went too";
    EXPECT_EQ (changeMessages(), 1) << "the close of the running device";
    EXPECT_EQ (e.getDeviceName(), "Desk 64") << "kept from the last success";
}

INSTANTIATE_TEST_SUITE_P (Reasons, EngineFailedOpen, ::testing::Values (
    FailedOpenCase { "unknownName", "Nowhere", "Failed to open device: No such device: Nowhere" },
    FailedOpenCase { "driverRefuses", "Broken", "Failed to open device: driver refused the buffer size" }),
    Testing::AudioCaseName());

TEST_F (EngineDevices, ADeviceOfAnotherTypeIsNotTakenForTheWantedOne)
{
    // The wanted type offers nothing, so the manager would settle for any
    // type that has devices.
    FakeAudioDeviceWorld other;
    other.addType ("Empty", {});
    other.addType ("Elsewhere", { { "Desk 64" } });
    engine = std::make_unique<AudioEngine> (other.engineTypes ("Empty", "Elsewhere"));

    // The only device named Desk 64 belongs to the other type, so the open fails and nothing is
    // left open.
    EXPECT_FALSE (engine->openDevice ("Desk 64"));
    EXPECT_TRUE (engine->getStatusText().startsWith ("Failed to open device: "));
    EXPECT_FALSE (engine->running);
    EXPECT_EQ (other.numAlive(), 0);
    EXPECT_TRUE (engine->getDeviceNames().isEmpty());
    // The engine must go before the local world that holds its device types, and that world is
    // destroyed at the end of this scope.
    engine.reset();
}

TEST_F (EngineDevices, HeadphonesAreNeverADeviceOfAnotherType)
{
    FakeAudioDeviceWorld other;
    other.addType (inputType, { { "Desk 64" } });
    other.addType (listenType, {});
    engine = std::make_unique<AudioEngine> (other.engineTypes (inputType, listenType));

    // The headphone type has no devices; the input still opens, and the status says nothing about
    // headphones.
    ASSERT_TRUE (engine->openDevice ("Desk 64"));
    EXPECT_EQ (other.numAlive(), 1) << "only the input device";
    EXPECT_EQ (engine->getStatusText(), "Connected (64ch)") << "missing headphones are not reported";
    engine.reset();
}

TEST_F (EngineDevices, HeadphonesPlayTheHeardChannelAndTheBeep)
{
    auto& e = makeEngine();
    ASSERT_TRUE (e.openDevice ("Desk 64"));

    auto* phones = world.device (listenType);
    ASSERT_NE (phones, nullptr);
    EXPECT_EQ (e.listenSampleRate, 44100.0);

    // After the listen channel is set and twenty input blocks have gone through, the last sample
    // of a 512-sample headphone block must be above zero, and both channels must match.
    e.setListenChannel (3);

    for (int i = 0; i < 20; ++i)
        world.device (inputType)->deliverBlock (0.5f, 256);

    auto played = phones->deliverBlock (0.0f, 512);
    EXPECT_GT (played[0][511], 0.0f);
    EXPECT_EQ (played[0], played[1]);

    phones->deliverBlock (0.0f, 8192);   // empty the ring
    e.triggerBeep();
    // 6615 samples is 0.15 s at the headphones' 44100 Hz.
    EXPECT_EQ (e.beepSamplesRemaining, 6615);
    played = phones->deliverBlock (0.0f, 512);
    EXPECT_GT (std::abs (played[0][300]), 0.0f);
}

TEST_F (EngineDevices, CloseAllClosesADeviceThatTheDriverRestarted)
{
    auto& e = makeEngine();
    ASSERT_TRUE (e.openDevice ("Desk 64"));
    changeMessages();

    auto* device = world.device (inputType);
    // A driver restart leaves the device alive but the engine offline, with one change message.
    // Blocks from the device are still metered: 0.25 gives -12.04 dB.
    device->simulateDriverRestart();
    EXPECT_FALSE (e.running);
    EXPECT_EQ (e.getStatusText(), "Offline");
    EXPECT_EQ (changeMessages(), 1);

    device->deliverBlock (0.25f, 256);
    EXPECT_NEAR (e.meters[0].peakDb, -12.04f, 0.01f) << "a restarted device is metered as usual";

    // closeAll must still close the restarted device and send one change; a second call has
    // nothing to close and sends none.
    e.closeAll();
    EXPECT_EQ (world.numAlive(), 0);
    EXPECT_EQ (changeMessages(), 1);

    e.closeAll();
    EXPECT_EQ (changeMessages(), 0) << "nothing was open";
}

TEST_F (EngineDevices, DeviceErrorsBecomeTheStatusOnceOffline)
{
    auto& e = makeEngine();
    ASSERT_TRUE (e.openDevice ("Desk 64"));
    changeMessages();

    // An error while running sends a change but keeps the connected status; the error becomes the
    // status only after the close.
    world.device (inputType)->simulateError ("sync lost");
    EXPECT_EQ (changeMessages(), 1);
    EXPECT_EQ (e.getStatusText(), "Connected (64ch)");

    e.closeAll();
    EXPECT_EQ (e.getStatusText(), "Audio error: sync lost");
}

TEST_F (EngineDevices, ReopeningClosesThePreviousDeviceFirst)
{
    auto& e = makeEngine();
    ASSERT_TRUE (e.openDevice ("Desk 64"));
    // The reopen must clear the phone channel set on the first device to -1, and only the new
    // input and the headphones stay alive.
    e.setPhoneChannel (4);

    ASSERT_TRUE (e.openDevice ("Desk 40"));
    EXPECT_EQ (world.numAlive(), 2) << "one input device and the headphones";
    EXPECT_EQ (world.device (inputType)->getName(), "Desk 40");
    EXPECT_EQ (e.phoneChannel, -1);
    EXPECT_GE (changeMessages(), 1);
}

TEST_F (EngineDevices, DestroyingTheEngineClosesBothDevices)
{
    auto& e = makeEngine();
    ASSERT_TRUE (e.openDevice ("Desk 64"));
    ASSERT_EQ (world.numAlive(), 2);

    // The counter is removed first; after the reset, TearDown finds no engine and has nothing to
    // unregister.
    engine->removeChangeListener (&changes);
    engine.reset();
    EXPECT_EQ (world.numAlive(), 0);
}

/** What the server does when the desk quits, and what the engine must do. */
struct QuitCase
{
    const char* name;
    bool deviceOpen;
    // answers: the probe replies; stalls: the probe is held before closeForQuit; cannotBeAsked:
    // the probe reports that it cannot ask.
    enum { answers, stalls, cannotBeAsked } server;
    bool closesTheInput;
};

class EngineQuit : public EngineDevices, public ::testing::WithParamInterface<QuitCase> {};

TEST_P (EngineQuit, ClosesTheInputOnlyWhenItsServerAnswers)
{
    const auto& c = GetParam();
    Testing::HeldServerProbe server;
    auto types = world.engineTypes (inputType, listenType);
    // cannotBeAsked swaps in a probe that replies cannotAsk at once; the other cases use the held
    // probe, which counts how often it was started.
    types.probeServer = c.server == QuitCase::cannotBeAsked ? AudioServerCheck::Probe ([] { return AudioServerCheck::Reply::cannotAsk; }) : server.probe();
    engine = std::make_unique<AudioEngine> (types);

    if (c.deviceOpen)
    {
        ASSERT_TRUE (engine->openDevice ("Desk 64"));
    }

    auto* input = world.device (inputType);
    const int probesBefore = server.started();

    // Holding the probe makes closeForQuit face a server that never answers.
    if (c.server == QuitCase::stalls)
        server.hold();

    // closeForQuit returns whether it closed the input. The headphones close and running ends in
    // every case, and the server is asked only when a device is open and asking is possible.
    EXPECT_EQ (engine->closeForQuit(), c.closesTheInput);
    EXPECT_FALSE (engine->running);
    EXPECT_EQ (world.device (listenType), nullptr) << "the headphones close either way";
    EXPECT_EQ (server.started() > probesBefore, c.deviceOpen && c.server != QuitCase::cannotBeAsked)
        << "the server is asked only about an open device";

    if (! c.closesTheInput)
    {
        // When the server does not answer, the input stays open and alive but the engine has
        // detached from it: a block at 0.5 leaves channel 0 at -120 dB.
        ASSERT_EQ (world.device (inputType), input) << "the device of a silent server is left open";
        EXPECT_TRUE (input->isOpen());
        input->deliverBlock (0.5f, 256);
        EXPECT_EQ (engine->meters[0].peakDb.load(), -120.0f) << "the engine is no longer its callback";
    }
    else
    {
        EXPECT_EQ (world.numAlive(), 0);
    }

    // Releases the held probe so it can finish before the fixture goes away.
    server.letGo();
}

// With nothing open the server is never asked, so even a stalling server lets closeForQuit report
// the input as closed.
INSTANTIATE_TEST_SUITE_P (Servers, EngineQuit, ::testing::Values (
    QuitCase { "answering", true, QuitCase::answers, true },
    QuitCase { "stalled", true, QuitCase::stalls, false },
    QuitCase { "notAskable", true, QuitCase::cannotBeAsked, false },
    QuitCase { "stalledWithNothingOpen", false, QuitCase::stalls, true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
} // namespace Norvane
