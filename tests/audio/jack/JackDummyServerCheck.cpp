// Opens the engine on a real JACK server (the dummy backend, no sound card)
// and checks what the desk would see. Each case starts a server of its own
// under a unique name, points this process at it, and ends it again.

#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/JackServerProbe.h"
#include "support/DummyJackServer.h"
#include "support/TestSupport.h"

#include <csignal>
#include <unistd.h>

namespace Norvane
{
namespace
{
using Testing::DummyJackServer;
using Testing::Stalled;

/** Waits until the engine lists the server's "system" device. */
bool waitForSystemDevice (AudioEngine& engine)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        if (engine.getDeviceNames().contains ("system"))
            return true;

        juce::Thread::sleep (100);
    }

    return false;
}

using Testing::waitUntil;

struct JackCase
{
    const char* name;
    int capturePorts;
    const char* expectedStatus;
};

class JackDummyServer : public ::testing::TestWithParam<JackCase> {};

TEST_P (JackDummyServer, OpensMetersAndCloses)
{
    const auto& c = GetParam();
    DummyJackServer server (c.capturePorts);
    ASSERT_TRUE (server.started) << "jackd could not be started";

    AudioEngine engine;
    ASSERT_TRUE (waitForSystemDevice (engine)) << "the server never showed up";

    // A freshly started server may still turn a client away while it settles.
    ASSERT_TRUE (waitUntil ([&engine] { return engine.openDevice ("system"); })) << engine.getStatusText();
    EXPECT_TRUE (engine.running);
    EXPECT_EQ (engine.getStatusText(), juce::String (juce::CharPointer_UTF8 (c.expectedStatus)));
    EXPECT_EQ (engine.activeInputChannels, juce::jmin (64, c.capturePorts));
    EXPECT_EQ (engine.sampleRate, 48000.0);
    EXPECT_EQ (engine.bufferSize, 256);
    EXPECT_EQ (engine.getInputChannelNames().size(), c.capturePorts);

    // The dummy backend captures silence: blocks show as the phone feed
    // filling and as holds being restamped.
    engine.setPhoneChannel (0);
    engine.drainPhoneFifo();
    std::vector<float> phone (48000);
    EXPECT_TRUE (waitUntil ([&] { return engine.readPhoneAudio (phone.data(), 48000) >= 256; }));
    EXPECT_TRUE (waitUntil ([&] { return engine.meters[0].holdTimeMs != 0; }));
    EXPECT_EQ (engine.meters[0].peakDb, -120.0f);

    engine.closeAll();
    EXPECT_FALSE (engine.running);
    EXPECT_EQ (engine.activeInputChannels, 0);
    EXPECT_TRUE (engine.getInputChannelNames().isEmpty());
}

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

/** The desk's first combo box: its device list. */
juce::ComboBox& deviceCombo (MainComponent& desk)
{
    for (auto* child : desk.getChildren())
        if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
            return *combo;

    throw std::runtime_error ("no device combo");
}

juce::StringArray listedDevices (MainComponent& desk)
{
    juce::StringArray names;
    auto& combo = deviceCombo (desk);

    for (int i = 0; i < combo.getNumItems(); ++i)
        names.add (combo.getItemText (i));

    return names;
}

TEST (JackStalledServer, TheDeskGivesUpOnAStalledServerWithinASecondAndScansAgainOnceItGoesOn)
{
    DummyJackServer server (64);
    ASSERT_TRUE (server.started) << "jackd could not be started";

    AudioEngine engine;
    ASSERT_TRUE (waitForSystemDevice (engine)) << "the server never showed up";

    Testing::RecordingMessageBoxes boxes;
    ThemeBroadcaster theme;
    std::unique_ptr<MainComponent> desk;
    const juce::String notice ("The audio server is not answering.");

    {
        const Stalled stalled (server.pid);

        // The desk's first scan comes while the server is stopped.
        desk = std::make_unique<MainComponent> (&engine, &theme);
        EXPECT_FALSE (listedDevices (*desk).contains ("system"));
        ASSERT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (boxes.shown[0].text, notice);

        const auto started = nowMs();
        EXPECT_FALSE (desk->refreshDeviceList());
        EXPECT_LT (nowMs() - started, 1500.0) << "a scan of a stalled server gives up";
        ASSERT_EQ (boxes.shown.size(), 2u);
        EXPECT_EQ (boxes.shown[1].text, notice);
    }

    // The probe left hanging ends as the server goes on; the next scan lists.
    EXPECT_TRUE (waitUntil ([&] { return desk->refreshDeviceList() && listedDevices (*desk).contains ("system"); }));

    deviceCombo (*desk).setText ("system", juce::dontSendNotification);
    // A server that has just gone on may still turn a client away while it
    // settles, as a freshly started one does: CONNECT is pressed again.
    ASSERT_TRUE (waitUntil ([&]
    {
        if (! engine.running.load())
            desk->connectAudioDevice();

        return engine.running.load();
    })) << engine.getStatusText();
    const auto boxesWhileRunning = boxes.shown.size();

    {
        const Stalled stalled (server.pid);

        const auto started = nowMs();
        desk->connectAudioDevice();
        EXPECT_LT (nowMs() - started, 1500.0) << "CONNECT gives up on a stalled server";
        ASSERT_EQ (boxes.shown.size(), boxesWhileRunning + 1);
        EXPECT_EQ (boxes.shown.back().text, notice);
        EXPECT_TRUE (engine.running.load()) << "the running device is left as it was";
        EXPECT_EQ (engine.getDeviceName(), "system");
    }

    desk.reset();
    engine.closeAll();
}

TEST (JackStalledServer, ADeskLeavesAProbeHangingOnAStalledServerWithoutWaitingForIt)
{
    DummyJackServer server (2);
    ASSERT_TRUE (server.started) << "jackd could not be started";

    auto engine = std::make_unique<AudioEngine>();
    ASSERT_TRUE (waitForSystemDevice (*engine)) << "the server never showed up";

    Testing::RecordingMessageBoxes boxes;
    ThemeBroadcaster theme;

    {
        const Stalled stalled (server.pid);
        auto desk = std::make_unique<MainComponent> (engine.get(), &theme);
        ASSERT_EQ (boxes.shown.size(), 1u) << "the probe is left hanging";
        // Asked from this process, libjack could leave a lock of the C
        // library held as the server goes away, and the process would hang
        // as it exits.
        EXPECT_EQ (Testing::probesStartedBy (getpid()).size(), 1u) << "the probe hangs in a process of its own";

        const auto started = nowMs();
        desk.reset();
        engine.reset();
        EXPECT_LT (nowMs() - started, 1500.0) << "the desk and its engine go without waiting for the probe";

        // The server goes away while the probe still waits for it: the probe
        // ends by itself, with nothing of the desk left to touch. The server
        // is ended by a signal it handles as soon as it goes on: one that is
        // killed keeps its place in JACK's registry of servers, which has
        // room for eight and frees a dead server's place only for a server
        // of the same name, so every later server on the machine would be
        // refused.
        kill (server.pid, SIGTERM);
    }

    EXPECT_TRUE (waitUntil ([] { return Testing::probesStartedBy (getpid()).empty(); })) << "the probe ends and is reaped";
}

TEST (JackStalledServer, AProbeThatHearsNothingGivesUpByItselfAndSaysSo)
{
    DummyJackServer server (2);
    ASSERT_TRUE (server.started) << "jackd could not be started";

    {
        AudioEngine engine;
        ASSERT_TRUE (waitForSystemDevice (engine)) << "the server never showed up";
    }

    // Longer than the probe waits: a probe that never ended would leave the
    // desk's check silent for good once the server is back, and a server
    // that went away while libjack held a lock can leave one hanging so.
    const Stalled stalled (server.pid, 30000);
    const auto started = nowMs();
    EXPECT_EQ (JackServerProbe::ask(), AudioServerCheck::Reply::silent);
    EXPECT_LT (nowMs() - started, 20000.0) << "the probe ends by itself while the server stays stalled";
}

INSTANTIATE_TEST_SUITE_P (Servers, JackDummyServer, ::testing::Values (
    JackCase { "full64", 64, "Connected (64ch)" },
    JackCase { "only40", 40, "Connected (40ch) \xe2\x80\x94 INSUFFICIENT" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
} // namespace Norvane
