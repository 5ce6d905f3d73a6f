// The desk's question to its JACK server, asked from a process of its own.
//
// libjack ends its threads by asynchronous cancellation. A thread cancelled
// while the server goes away can be in the middle of writing the error and
// leave one of the C library's locks held for good; whatever then takes that
// lock (a library's clean-up at exit) waits forever. Here that costs nothing:
// this process ends right after the answer, without any clean-up at exit.
#include <jack/jack.h>

#include <unistd.h>

int main()
{
    jack_status_t status {};
    auto* client = jack_client_open ("tavix-probe", JackNoStartServer, &status);
    const bool answered = client != nullptr;

    if (answered)
        jack_client_close (client);

    _exit (answered ? 0 : 1);
}
