#pragma once

namespace Norvane::JackServerProbe
{
    /** The program that asks, found beside the running program. */
    inline constexpr const char* programName = "tavix-jack-probe";

    /** Opens and closes a JACK client of its own without starting a server,
        on the server the desk's JACK devices use (JACK_DEFAULT_SERVER or the
        default one), in a process of its own that it waits for. The process
        gets nothing of the desk's but stdin, stdout and stderr (all three on
        /dev/null), so one left hanging holds only its own client.

        Returns true once the server has answered or is found gone; false at
        once when the program cannot be started (it is missing beside the
        running program, or the running program's folder cannot be read): the
        server has then not been asked. A stalled server holds it for as long
        as it stays stalled, so call it only on a worker that may be left
        behind (AudioServerCheck). Any thread. */
    bool openAndClose();
}
