/*
 * Finds a program on PATH or in the usual sbin folders and runs it with posix_spawn. The child's
 * stdin is /dev/null, and its stdout and stderr share one pipe. run reads that pipe until end of
 * file or a deadline, then polls for the child's exit against the same deadline. A child still
 * running then is killed and reaped. locate serves run and can also be called alone.
 */
#include "support/SpawnedProgram.h"

#include "support/ArgumentVector.h"

#include "phone/PhoneSocket.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Norvane::Testing
{
namespace
{
    constexpr int maxOutputBytes = 1 << 16;

    // Returns true only when waitpid reports this pid. An interrupted wait is retried. With wait
    // false, a child still running makes waitpid return 0, which gives false.
    bool reaped (pid_t pid, int& status, bool wait)
    {
        for (;;)
        {
            const auto result = ::waitpid (pid, &status, wait ? 0 : WNOHANG);

            if (result == pid)
                return true;

            if (result < 0 && errno == EINTR)
                continue;

            return false;
        }
    }
}

juce::String SpawnedProgram::locate (const juce::String& program)
{
    // A name containing a slash is taken as a path and checked as it stands, never searched for.
    if (program.containsChar ('/'))
        return ::access (program.toRawUTF8(), X_OK) == 0 ? program : juce::String();

    auto folders = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {});
    // These are appended after PATH, so PATH's order wins: for ip with PATH /usr/bin, /usr/bin/ip
    // is tried before /usr/local/sbin/ip.
    folders.addArray ({ "/usr/local/sbin", "/usr/sbin", "/sbin", "/usr/bin", "/bin" });

    for (const auto& folder : folders)
    {
        // An empty entry, as from two colons in a row, is skipped rather than turned into
        // /program.
        if (folder.isEmpty())
            continue;

        const auto candidate = folder + "/" + program;

        if (::access (candidate.toRawUTF8(), X_OK) == 0)
            return candidate;
    }

    return {};
}

SpawnedProgram::Result SpawnedProgram::run (const juce::StringArray& arguments, int timeoutMs)
{
    Result result;

    if (arguments.isEmpty())
        return result;

    const auto path = locate (arguments[0]);

    if (path.isEmpty())
    {
        result.output = arguments[0] + ": not found";
        return result;
    }

    int pipeEnds[2] {};

    // O_CLOEXEC keeps the read end out of the child; the dup2 actions still give the child its
    // stdout and stderr, without that flag.
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        result.output = "no pipe";
        return result;
    }

    auto withPath = arguments;
    withPath.set (0, path);
    ArgumentVector argv (withPath);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);

    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, hence strerror (spawned)
    // below.
    const auto spawned = ::posix_spawn (&pid, argv.get()[0], &actions, nullptr, argv.get(), environ);
    // The parent drops its write end right after the spawn; otherwise the read below would never
    // see end of file.
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);

    if (spawned != 0)
    {
        ::close (pipeEnds[0]);
        result.output = arguments[0] + ": " + juce::String (std::strerror (spawned));
        return result;
    }

    // Read until the child closes its end, or the time is up.
    const auto deadline = socketClockMs() + timeoutMs;
    std::string output;
    bool timedOut = false;

    for (;;)
    {
        const auto remaining = deadline - socketClockMs();

        if (remaining <= 0)
        {
            timedOut = true;
            break;
        }

        pollfd entry { pipeEnds[0], POLLIN, 0 };
        const auto ready = ::poll (&entry, 1, (int) remaining);

        if (ready < 0 && errno == EINTR)
            continue;

        // ready 0 means the deadline passed. A poll error other than EINTR ends reading without
        // counting as a time-out, so the exit wait below still runs.
        if (ready <= 0)
        {
            timedOut = ready == 0;
            break;
        }

        char buffer[4096];
        const auto n = ::read (pipeEnds[0], buffer, sizeof (buffer));

        if (n < 0 && errno == EINTR)
            continue;

        // Zero is end of file: the child, and anything it passed the pipe to, has closed its end.
        if (n <= 0)
            break;

        // Past 64 KiB the data is dropped but reading goes on, so a talkative child never blocks
        // on a full pipe.
        if (output.size() < (size_t) maxOutputBytes)
            output.append (buffer, (size_t) n);
    }

    ::close (pipeEnds[0]);
    int status = 0;
    bool exited = false;

    // The exit wait shares the reading deadline and checks about every 2 ms.
    while (! timedOut)
    {
        if (reaped (pid, status, false))
        {
            exited = true;
            break;
        }

        timedOut = socketClockMs() >= deadline;
        ::usleep (2000);
    }

    // The child is this process's own, started just above.
    if (! exited)
    {
        ::kill (pid, SIGKILL);
        // The blocking wait after SIGKILL reaps the child. The output is kept untrimmed, with a
        // time-out note appended.
        reaped (pid, status, true);
        result.output = juce::String::fromUTF8 (output.data(), (int) output.size()) + arguments[0] + ": timed out";
        return result;
    }

    result.output = juce::String::fromUTF8 (output.data(), (int) output.size()).trim();
    // A child ended by a signal counts as not having run, with exit code -1.
    result.ran = WIFEXITED (status);
    result.exitCode = result.ran ? WEXITSTATUS (status) : -1;
    return result;
}

} // namespace Norvane::Testing
