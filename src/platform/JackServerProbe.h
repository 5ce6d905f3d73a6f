#pragma once

namespace Norvane::JackServerProbe
{
    /** The program that asks, found beside the running program. */
    inline constexpr const char* programName = "tavix-jack-probe";

    /** Opens and closes a JACK client of its own without starting a server,
        on the server the desk's JACK devices use (JACK_DEFAULT_SERVER or the
        default one), in a process of its own that it waits for. Returns once
        the server has answered or is found gone, or at once when the program
        cannot be started; a stalled server holds it for as long as it stays
        stalled, so call it only on a worker that may be left behind
        (AudioServerCheck). Any thread. */
    void openAndClose();
}
