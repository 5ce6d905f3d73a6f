#include "platform/JackServerProbe.h"

#include "platform/OwnProgram.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Norvane::JackServerProbe
{

AudioServerCheck::Reply ask()
{
    // Asked in this process, libjack could leave a C library lock held by a
    // thread it cancelled as the server went away, and the desk would then
    // hang as it exits. A child that hangs costs a process, which ends by
    // itself once the server goes on or goes away, or at its alarm, and is
    // reaped by its parent or, once the desk has gone, by the system. Never
    // the current folder and never PATH: a file of that name there is not
    // the desk's.
    const auto folder = OwnProgram::folder();

    using Reply = AudioServerCheck::Reply;

    if (folder == juce::File())
        return Reply::cannotAsk;

    const auto program = folder.getChildFile (programName).getFullPathName().toStdString();

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init (&actions);
    posix_spawnattr_init (&attributes);

    for (auto fd : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
        posix_spawn_file_actions_addopen (&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);

    // libjack and JUCE open their sockets, pipes and the single-instance
    // lock without close-on-exec. A probe that hangs on a stalled server
    // while holding the desk's own client sockets would outlive a desk that
    // is killed, and the server, once it goes on, would block writing to a
    // client that never leaves.
    // Without that promise the probe is not started at all.
    const bool closesTheRest = posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1) == 0;

    // The desk ignores SIGPIPE and its threads may block signals; the child
    // starts as a program normally does, and its alarm ends it.
    sigset_t none, defaults;
    sigemptyset (&none);
    sigemptyset (&defaults);
    sigaddset (&defaults, SIGPIPE);
    sigaddset (&defaults, SIGALRM);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char* argv[] = { const_cast<char*> (program.c_str()), nullptr };
    pid_t child = 0;
    const bool started = closesTheRest
                      && posix_spawn (&child, program.c_str(), &actions, &attributes, argv, environ) == 0;

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);

    if (! started)
        return Reply::cannotAsk;

    int status = 0;

    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }

    // Ended by its alarm, or by anyone else, it never heard from the server.
    return WIFSIGNALED (status) ? Reply::silent : Reply::answered;
}

} // namespace Norvane::JackServerProbe
