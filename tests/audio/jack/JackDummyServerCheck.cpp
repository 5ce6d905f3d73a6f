// Opens the engine on a real JACK server (the dummy backend, no sound card)
// and checks what the desk would see. Each case starts a server of its own
// under a unique name, points this process at it, and ends it again.

#include <gtest/gtest.h>

#include "audio/AudioEngine.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Norvane
{
namespace
{
/** A jackd with the dummy backend, ended (and waited for) on destruction. */
class DummyJackServer final
{
public:
    explicit DummyJackServer (int capturePorts)
        : name ("tavix-test-" + juce::String (getpid()) + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)))
    {
        // Every JACK client this process opens from now on talks to this server.
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);

        // A generous client time-out: on a loaded machine a server without
        // real-time scheduling answers slowly, and the default refuses clients.
        const juce::StringArray args { "jackd", "--no-realtime", "-t", "5000", "-n", name, "-d", "dummy",
                                       "-C", juce::String (capturePorts), "-P", "2", "-r", "48000", "-p", "256" };
        std::vector<std::string> storage;
        std::vector<char*> argv;

        for (auto& arg : args)
            storage.push_back (arg.toStdString());

        for (auto& arg : storage)
            argv.push_back (arg.data());

        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        started = posix_spawnp (&pid, "jackd", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);
    }

    ~DummyJackServer()
    {
        if (! started)
            return;

        kill (pid, SIGTERM);

        for (int i = 0; i < 100; ++i)
        {
            if (waitpid (pid, nullptr, WNOHANG) == pid)
                return;

            juce::Thread::sleep (50);
        }

        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }

    const juce::String name;
    pid_t pid = 0;
    bool started = false;
};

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

/** Waits until check() holds or about five seconds pass. */
template <typename Check>
bool waitUntil (Check check)
{
    for (int i = 0; i < 100; ++i)
    {
        if (check())
            return true;

        juce::Thread::sleep (50);
    }

    return check();
}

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

INSTANTIATE_TEST_SUITE_P (Servers, JackDummyServer, ::testing::Values (
    JackCase { "full64", 64, "Connected (64ch)" },
    JackCase { "only40", 40, "Connected (40ch) \xe2\x80\x94 INSUFFICIENT" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
} // namespace Norvane
