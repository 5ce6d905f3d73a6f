#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>
#include <thread>
#include <vector>

namespace Norvane::Testing
{

/** A jackd with the dummy backend under a name of its own, ended (and waited
    for) on destruction. Every JACK client this process, and every process it
    starts from then on, opens talks to it (JACK_DEFAULT_SERVER). */
class DummyJackServer final
{
public:
    explicit DummyJackServer (int capturePorts);
    ~DummyJackServer();

    const juce::String name;
    pid_t pid = 0;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE (DummyJackServer)
};

/** Stops a process for as long as it lives, as a server that stalls; after
    ten seconds (or as long as asked) it lets the process go on anyway, so a
    desk that waits for the server fails the test instead of hanging it. */
class Stalled final
{
public:
    explicit Stalled (pid_t process, int mostMs = 10000);
    ~Stalled();

private:
    pid_t pid;
    juce::WaitableEvent ended;
    std::thread watchdog;

    JUCE_DECLARE_NON_COPYABLE (Stalled)
};

/** The server probe programs that `parent` started and that still run (or
    wait to be reaped). */
std::vector<pid_t> probesStartedBy (pid_t parent);

} // namespace Norvane::Testing
