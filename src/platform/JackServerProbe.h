#pragma once

namespace Norvane::JackServerProbe
{
    /** Opens and closes a JACK client of its own without starting a server,
        on the server the desk's JACK devices use (JACK_DEFAULT_SERVER or the
        default one). Returns once the server has answered or is found gone;
        a stalled server holds it for as long as it stays stalled, so call it
        only on a worker that may be left behind (AudioServerCheck). Any
        thread. */
    void openAndClose();
}
