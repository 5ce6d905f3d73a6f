// The desk's question to its JACK server, asked from a process of its own.
//
// libjack ends its threads by asynchronous cancellation. A thread cancelled
// while the server goes away can be in the middle of writing the error and
// leave one of the C library's or libjack's own locks held for good; whatever
// then takes that lock waits forever. Here that costs nothing the desk would
// notice: this process ends as soon as it has its answer, without closing the
// client and without any clean-up at exit, and its alarm ends it in any case.
#include <jack/jack.h>

#include <csignal>
#include <unistd.h>

namespace
{
    /** How long a probe waits for a server that does not answer. The desk
        waits on one probe at a time, so a server that stays stalled longer
        gets a fresh probe at the next question after this. */
    constexpr unsigned int lifeSeconds = 10;
}

int main()
{
    // The default action of SIGALRM ends the process without taking any
    // lock, whatever libjack's threads hold.
    std::signal (SIGALRM, SIG_DFL);
    ::alarm (lifeSeconds);

    jack_status_t status {};
    auto* client = jack_client_open ("tavix-probe", JackNoStartServer, &status);

    // The answer is in. Closing the client could wait forever on a lock of
    // libjack's if the server went away meanwhile; the kernel closes its
    // sockets instead, and the server takes a client whose process ended
    // as gone.
    ::_exit (client != nullptr ? 0 : 1);
}
