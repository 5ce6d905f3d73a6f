/*
 * Runs a program through posix_spawn with its stdin and stdout connected to pipes, and talks to it
 * line by line. Both pipes are opened close-on-exec, so the child keeps only the dup2 copies on
 * descriptors 0 and 1, while the parent keeps the write end of one pipe and the read end of the
 * other. readLine gathers stdout in pending and splits it at newlines. waitForEnd polls waitpid
 * and caches the status, and kill checks that status so it never signals a pid that has already
 * been reaped.
 */
#include "support/PipedChild.h"

#include "support/ArgumentVector.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn, so the child inherits the test's environment.
extern char** environ;

namespace Norvane::Testing
{

PipedChild::PipedChild (const Options& options)
{
    int toChild[2], fromChild[2];

    // On failure pid stays -1, so isStarted is false.
    if (::pipe2 (toChild, O_CLOEXEC) != 0)
        return;

    if (::pipe2 (fromChild, O_CLOEXEC) != 0)
    {
        ::close (toChild[0]);
        ::close (toChild[1]);
        return;
    }

    // Only argv[0] changes here; the file that runs is always options.program.
    juce::StringArray arguments (options.argv0.isNotEmpty() ? options.argv0 : options.program.getFullPathName());
    arguments.addArray (options.arguments);
    ArgumentVector argv (arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The dup2 targets don't carry O_CLOEXEC, so they survive the exec, while the original pipe
    // descriptors close in the child.
    posix_spawn_file_actions_adddup2 (&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, fromChild[1], STDOUT_FILENO);

    const auto folder = options.folder.getFullPathName().toStdString();

    // With no folder set, the child starts in the test's current directory.
    if (options.folder != juce::File())
        posix_spawn_file_actions_addchdir_np (&actions, folder.c_str());

    const auto program = options.program.getFullPathName().toStdString();

    if (posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.get(), environ) != 0)
        pid = -1;

    posix_spawn_file_actions_destroy (&actions);
    ::close (toChild[0]);
    ::close (fromChild[1]);
    input = toChild[1];
    output = fromChild[0];
}

PipedChild::~PipedChild()
{
    closeInput();

    // waitForEnd (0) checks once without waiting; only a child that is still running gets SIGKILL.
    if (pid > 0 && ! waitForEnd (0))
    {
        kill (SIGKILL);
        // Waits up to 10 s for the killed child, so it is reaped rather than left as a zombie.
        waitForEnd (10000);
    }

    if (output >= 0)
        ::close (output);
}

void PipedChild::send (const juce::String& line)
{
    const auto text = (line + "\n").toStdString();

    // The write result is ignored; a child that has already exited simply never gets the line.
    if (input >= 0)
        [[maybe_unused]] const auto written = ::write (input, text.data(), text.size());
}

void PipedChild::closeInput()
{
    if (input >= 0)
        ::close (input);

    // Resetting to -1 turns a second call, such as the one in the destructor, into a no-op.
    input = -1;
}

std::optional<juce::String> PipedChild::readLine (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    for (;;)
    {
        // Lines already buffered are returned before any wait, so one read that brings several
        // lines serves several calls.
        const auto* data = static_cast<const char*> (pending.getData());

        for (size_t i = 0; i < pending.getSize(); ++i)
        {
            if (data[i] == '\n')
            {
                // The returned line leaves out the newline; the bytes before it are decoded as
                // UTF-8.
                const auto line = juce::String::fromUTF8 (data, (int) i);
                pending.removeSection (0, i + 1);
                return line;
            }
        }

        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();

        if (output < 0 || left <= 0)
            return std::nullopt;

        pollfd entry { output, POLLIN, 0 };

        // A poll that times out or is interrupted loops back to the deadline check above.
        if (::poll (&entry, 1, (int) left) <= 0)
            continue;

        char buffer[4096];
        const auto got = ::read (output, buffer, sizeof (buffer));

        // At end-of-file or on a read error, a final line with no newline stays in pending and is
        // never returned.
        if (got <= 0)
            return std::nullopt;

        pending.append (buffer, (size_t) got);
    }
}

std::optional<int> PipedChild::waitForEnd (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! status.has_value() && pid > 0)
    {
        int result = 0;

        // WNOHANG keeps this a poll, tried every 5 ms; once a status is cached, later calls return
        // it without calling waitpid.
        if (::waitpid (pid, &result, WNOHANG) == pid)
            status = result;
        else if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            break;
        else
            juce::Thread::sleep (5);
    }

    return status;
}

void PipedChild::kill (int signal)
{
    // Signals only a pid that has not been reaped, since a reaped pid may already belong to
    // another process.
    if (pid > 0 && ! status.has_value())
        ::kill (pid, signal);
}

// The waitpid first reaps the pid if it is an ended child of this process, which removes its /proc
// entry.
bool processRuns (pid_t pid)
{
    ::waitpid (pid, nullptr, WNOHANG);

    // An empty or unreadable stat file means the process no longer exists.
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();

    if (stat.isEmpty())
        return false;

    // The state letter follows the last ')' because the command name in parentheses may itself
    // contain ')' or spaces; Z is a zombie and X is dead.
    const auto state = stat.fromLastOccurrenceOf (")", false, false).trim().substring (0, 1);
    return state != "Z" && state != "X";
}

} // namespace Norvane::Testing
