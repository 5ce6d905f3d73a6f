#pragma once

#include "platform/AudioServerCheck.h"

namespace Norvane::JackServerProbe
{
    /** The program that asks, found beside the running program. */
    inline constexpr const char* programName = "tavix-jack-probe";

    /** Opens a JACK client of its own without starting a server, on the
        server the desk's JACK devices use (JACK_DEFAULT_SERVER or the default
        one), in a process of its own that it waits for. The process gets
        nothing of the desk's but stdin, stdout and stderr (all three on
        /dev/null), so one left hanging holds only its own client; it ends
        once the server answers or is found gone, and after ten seconds
        without an answer in any case.

        `answered` once the server has answered or is found gone; `silent`
        when the probe gave up waiting; `cannotAsk` at once when the program
        cannot be started (it is missing beside the running program, or the
        running program's folder cannot be read). A stalled server holds it
        for up to the probe's ten seconds, so call it only on a worker that
        may be left behind (AudioServerCheck). Any thread. */
    AudioServerCheck::Reply ask();
}
