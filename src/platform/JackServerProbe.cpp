#include "platform/JackServerProbe.h"

#include <jack/jack.h>

namespace Norvane::JackServerProbe
{

void openAndClose()
{
    jack_status_t status {};

    if (auto* client = jack_client_open ("tavix-probe", JackNoStartServer, &status))
        jack_client_close (client);
}

} // namespace Norvane::JackServerProbe
