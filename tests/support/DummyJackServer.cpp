#include "support/DummyJackServer.h"

#include "platform/JackServerProbe.h"
#include "support/ArgumentVector.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Norvane::Testing
{

DummyJackServer::DummyJackServer (int capturePorts)
    : name ("tavix-test-" + juce::String (getpid()) + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)))
{
    setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);

    // A generous client time-out: on a loaded machine a server without
    // real-time scheduling answers slowly, and the default refuses clients.
    const juce::StringArray args { "jackd", "--no-realtime", "-t", "5000", "-n", name, "-d", "dummy",
                                   "-C", juce::String (capturePorts), "-P", "2", "-r", "48000", "-p", "256" };
    ArgumentVector argv (args);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    started = posix_spawnp (&pid, "jackd", &actions, nullptr, argv.get(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
}

DummyJackServer::~DummyJackServer()
{
    if (! started)
        return;

    kill (pid, SIGTERM);

    // A client caught half-way through opening (a probe left hanging on a
    // stalled server) holds the server for up to the client time-out it was
    // started with. Killed, the server would keep its place in JACK's
    // registry, which has room for eight servers on the machine.
    for (int i = 0; i < 300; ++i)
    {
        if (waitpid (pid, nullptr, WNOHANG) == pid)
            return;

        juce::Thread::sleep (50);
    }

    kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);
}

Stalled::Stalled (pid_t process, int mostMs)
    : pid (process)
{
    kill (pid, SIGSTOP);
    watchdog = std::thread ([this, mostMs]
    {
        ended.wait (mostMs);
        kill (pid, SIGCONT);
    });
}

Stalled::~Stalled()
{
    ended.signal();
    watchdog.join();
}

std::vector<pid_t> probesStartedBy (pid_t parent)
{
    std::vector<pid_t> probes;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "pid (name) state ppid ...": the kernel keeps 15 bytes of the name.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto name = stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
        const auto parentOfEntry = stat.fromLastOccurrenceOf (")", false, false).trim()
                                       .fromFirstOccurrenceOf (" ", false, false).getIntValue();

        if (parentOfEntry == parent && name.isNotEmpty() && juce::String (JackServerProbe::programName).startsWith (name))
            probes.push_back ((pid_t) entry.getFile().getFileName().getIntValue());
    }

    return probes;
}

} // namespace Norvane::Testing
