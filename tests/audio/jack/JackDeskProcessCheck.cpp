// The desk in a process of its own (tools/tavix-jack-desk) on a real JACK
// server that stalls: what the programs it starts hold, how it quits, and what
// the server sees once it goes on. The desk's process is killed and stalled
// here, which this test program could not do to itself.

#include <gtest/gtest.h>

#include "platform/JackServerProbe.h"
#include "platform/OwnProgram.h"
#include "support/DummyJackServer.h"
#include "support/PipedChild.h"
#include "support/SpawnedProgram.h"
#include "support/TestSupport.h"

#include <csignal>
#include <optional>
#include <set>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Norvane
{
namespace
{
using Testing::DummyJackServer;
using Testing::PipedChild;
using Testing::Stalled;

const juce::String silentNotice ("The audio server is not answering.");

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

juce::File testProgram (const char* name) { return OwnProgram::folder().getChildFile (name); }

/** A probe the desk leaves hanging outlives a desk that ends; this process
    adopts it, so the test can see it end and reap it. */
void adoptOrphans() { ::prctl (PR_SET_CHILD_SUBREAPER, 1); }

/** One file a descriptor refers to: its device and inode. */
using OpenFile = std::pair<dev_t, ino_t>;

/** What a process holds open from descriptor 3 up. */
std::set<OpenFile> openFiles (pid_t pid, bool socketsAndPipesOnly = false)
{
    std::set<OpenFile> files;
    const juce::File folder ("/proc/" + juce::String (pid) + "/fd");

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles | juce::File::findDirectories))
    {
        if (entry.getFile().getFileName().getIntValue() <= STDERR_FILENO)
            continue;

        struct stat info {};

        if (::stat (entry.getFile().getFullPathName().toRawUTF8(), &info) != 0)
            continue;

        if (! socketsAndPipesOnly || S_ISSOCK (info.st_mode) || S_ISFIFO (info.st_mode))
            files.insert ({ info.st_dev, info.st_ino });
    }

    return files;
}

OpenFile identityOf (const juce::File& file)
{
    struct stat info {};
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    return { info.st_dev, info.st_ino };
}

/** The desk's answer to a CONNECT. */
struct ConnectReply
{
    int heldMs = 0;
    bool running = false;
    juce::String notice;
};

/** The desk's process: the engine, theme and window of the desk, made and
    ended as the desk does (tools/tavix-jack-desk). */
class DeskProcess final
{
public:
    explicit DeskProcess (PipedChild::Options options)
        : child (options)
    {
        const auto line = child.readLine (60000);
        ready = line.has_value() && *line == "ready";
    }

    /** Presses CONNECT on "system"; the answer within timeoutMs, or nothing. */
    std::optional<ConnectReply> connect (int timeoutMs = 20000)
    {
        child.send ("connect");
        const auto line = child.readLine (timeoutMs);

        if (! line.has_value() || ! line->startsWith ("connect "))
            return std::nullopt;

        const auto words = juce::StringArray::fromTokens (*line, " ", {});
        auto notice = *line;

        for (int word = 0; word < 3; ++word)
            notice = notice.fromFirstOccurrenceOf (" ", false, false);

        return ConnectReply { words[1].getIntValue(), words[2] == "1", notice == "-" ? juce::String() : notice };
    }

    /** Asks for the device list until it lists "system": a server that has
        just started, on a loaded machine, may turn the desk's first scan away. */
    bool scanUntilListed()
    {
        return Testing::waitUntil ([this]
        {
            child.send ("scan");
            return child.readLine (20000) == juce::String ("scan 1");
        });
    }

    /** CONNECT until the device runs, for the same reason. */
    bool connectWhileTheServerSettles()
    {
        return scanUntilListed() && Testing::waitUntil ([this]
        {
            const auto reply = connect();
            return reply.has_value() && reply->running;
        });
    }

    PipedChild child;
    bool ready = false;
};

PipedChild::Options deskOptions (const juce::File& heldFile)
{
    return { testProgram ("tavix-jack-desk"), { heldFile.getFullPathName() }, {}, {} };
}

/** Whether the server answers a client that lists its ports within
    timeoutMs, and the ports it listed. */
std::optional<juce::String> serverPortsWithin (int timeoutMs)
{
    const auto listed = Testing::SpawnedProgram::run ({ "jack_lsp" }, timeoutMs);
    return listed.succeeded() ? std::optional<juce::String> (listed.output) : std::nullopt;
}

/** Waits until the server lists its own ports: the desk's first scan then
    finds its device. */
bool waitForServer()
{
    return Testing::waitUntil ([]
    {
        const auto ports = serverPortsWithin (2000);
        return ports.has_value() && ports->contains ("system:capture_1");
    });
}

/** A server that lists its ports, and a file for the desk to hold open
    without close-on-exec, as libjack and JUCE hold theirs. */
class JackDeskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        adoptOrphans();
        ASSERT_TRUE (server.started) << "jackd could not be started";
        ASSERT_TRUE (waitForServer()) << "the server never showed up";
        ASSERT_TRUE (held.getFile().create());
    }

    DummyJackServer server { 2 };
    juce::TemporaryFile held;
};

//==============================================================================
struct QuitCase
{
    const char* name;
    bool stalled;
    bool killed;   ///< killed instead of quitting
};

class JackDeskQuit : public JackDeskTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P (JackDeskQuit, TheDeskEndsWithinSecondsAndTheServerSeesItsClientGo)
{
    const auto& c = GetParam();
    DeskProcess desk (deskOptions (held.getFile()));
    ASSERT_TRUE (desk.ready) << "the desk did not come up";
    ASSERT_TRUE (desk.connectWhileTheServerSettles());

    if (! c.stalled)
    {
        // A server that answers sees the desk's client leave before the
        // process ends, as a device closed the usual way.
        desk.child.send ("quit");
        ASSERT_EQ (desk.child.readLine (20000), juce::String ("closed"));
        const auto ports = serverPortsWithin (5000);
        ASSERT_TRUE (ports.has_value()) << "the server answers";
        EXPECT_TRUE (ports->contains ("system:capture_1")) << *ports;
        EXPECT_FALSE (ports->contains ("JUCEJack:")) << "the desk's client left before the process ended:\n" << *ports;

        desk.child.send ("exit");
        const auto status = desk.child.waitForEnd (20000);
        ASSERT_TRUE (status.has_value());
        EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0);
        return;
    }

    std::optional<Stalled> stalled;
    stalled.emplace (server.pid);

    const auto reply = desk.connect();
    ASSERT_TRUE (reply.has_value());
    EXPECT_LT (reply->heldMs, 1500) << "CONNECT gives up on a stalled server";
    EXPECT_EQ (reply->notice, silentNotice);

    std::vector<pid_t> probes;
    ASSERT_TRUE (Testing::waitUntil ([&] { probes = Testing::probesStartedBy (desk.child.getPid()); return probes.size() == 1; }))
        << "the probe hangs in a process of its own";
    const auto probe = probes.front();

    // A hanging probe that held the desk's client sockets would keep them
    // open after the desk has gone, and the server would block on a client
    // that never leaves.
    const auto deskFiles = openFiles (desk.child.getPid());
    const auto probeFiles = openFiles (probe);
    ASSERT_TRUE (deskFiles.count (identityOf (held.getFile())) == 1) << "the desk holds the file it was given";
    EXPECT_EQ (probeFiles.count (identityOf (held.getFile())), 0u) << "the probe inherited a descriptor of the desk's";

    for (const auto& shared : openFiles (probe, true))
        EXPECT_EQ (deskFiles.count (shared), 0u) << "the probe shares a socket or pipe with the desk (inode " << shared.second << ")";

    std::cout << "[ figures ] the desk holds " << deskFiles.size() << " descriptors from 3 up, the hanging probe "
              << probeFiles.size() << std::endl;

    const auto quitStarted = nowMs();

    if (c.killed)
        desk.child.kill (SIGKILL);
    else
        desk.child.send ("quit");

    const auto status = desk.child.waitForEnd (3000);
    const auto quitMs = nowMs() - quitStarted;
    ASSERT_TRUE (status.has_value()) << "the desk had not ended " << quitMs << " ms after it was told to quit";

    EXPECT_EQ (WIFSIGNALED (*status), c.killed) << "a desk told to quit ends by itself";

    stalled.reset();
    const auto goneOn = nowMs();
    const auto ports = serverPortsWithin (3000);
    const auto answeredMs = nowMs() - goneOn;
    ASSERT_TRUE (ports.has_value()) << "the server answers within 3 s of going on";

    const auto answeredAt = nowMs();

    while (Testing::processRuns (probe) && nowMs() - answeredAt < 1000)
        juce::Thread::sleep (10);

    EXPECT_FALSE (Testing::processRuns (probe)) << "the probe left hanging ends within a second of the server's answer";

    // The server takes the closed client's leave in its own time.
    EXPECT_TRUE (Testing::waitUntil ([]
    {
        const auto listed = serverPortsWithin (3000);
        return listed.has_value() && ! listed->contains ("JUCEJack:");
    })) << "the ended desk's client goes";

    std::cout << "[ figures ] ended " << quitMs << " ms after " << (c.killed ? "the kill" : "quit")
              << "; the server answered " << answeredMs << " ms after it went on" << std::endl;
}

INSTANTIATE_TEST_SUITE_P (Desks, JackDeskQuit, ::testing::Values (
    QuitCase { "quitWhileTheServerAnswers", false, false },
    QuitCase { "quitWhileTheServerStalls",  true,  false },
    QuitCase { "killedWhileTheServerStalls", true, true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
struct LocationCase
{
    const char* name;
    bool copiedAlone;   ///< the desk's program copied to a folder without its probe
};

class JackProbeLocation : public JackDeskTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P (JackProbeLocation, TheDeskRunsOnlyTheProbeBesideItselfAndNeverPassesWithoutOne)
{
    const auto& c = GetParam();
    juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto mark = folder.getChildFile ("stranger-ran");

    auto options = deskOptions (held.getFile());

    if (c.copiedAlone)
    {
        const auto copy = folder.getChildFile ("tavix-jack-desk");
        ASSERT_TRUE (options.program.copyFileTo (copy));
        ASSERT_TRUE (copy.setExecutePermission (true));
        options.program = copy;
    }
    else
    {
        // Started by name from a folder that holds a program of the probe's
        // name, as a desk started through PATH from a downloads folder.
        const auto stranger = folder.getChildFile (JackServerProbe::programName);
        ASSERT_TRUE (stranger.replaceWithText ("#!/bin/sh\ntouch '" + mark.getFullPathName() + "'\n"));
        ASSERT_TRUE (stranger.setExecutePermission (true));
        options.argv0 = "tavix-jack-desk";
        options.folder = folder;
    }

    DeskProcess desk (options);
    ASSERT_TRUE (desk.ready) << "the desk did not come up";

    // Only a desk that can ask lists the device.
    if (! c.copiedAlone)
    {
        ASSERT_TRUE (desk.scanUntilListed());
    }

    {
        const Stalled stalled (server.pid);
        const auto reply = desk.connect();
        ASSERT_TRUE (reply.has_value());
        EXPECT_LT (reply->heldMs, 1500) << "CONNECT on a stalled server holds the message thread";
        EXPECT_FALSE (reply->running);

        const juce::String missingNotice ("The audio server cannot be asked: the program tavix-jack-probe is missing "
                                          "beside the desk or cannot be started.");
        EXPECT_EQ (reply->notice, c.copiedAlone ? missingNotice : silentNotice);

        desk.child.kill (SIGKILL);
        ASSERT_TRUE (desk.child.waitForEnd (5000).has_value());
    }

    EXPECT_FALSE (mark.exists()) << "the desk ran a program of the probe's name from the folder it was started in";

    // The real probe left hanging ends once the server goes on.
    EXPECT_TRUE (Testing::waitUntil ([]
    {
        for (const auto probe : Testing::probesStartedBy (getpid()))
            if (Testing::processRuns (probe))
                return false;

        return true;
    }));
}

INSTANTIATE_TEST_SUITE_P (Desks, JackProbeLocation, ::testing::Values (
    LocationCase { "startedByNameFromAFolderWithAStranger", false },
    LocationCase { "copiedWithoutItsProbe", true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
} // namespace Norvane
