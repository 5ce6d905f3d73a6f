#include "support/StalledTcpListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace Norvane::Testing
{
namespace
{
    /** Starts a non-blocking connect; true once it has completed within the wait. */
    bool connectFiller (ScopedSocket& filler, const sockaddr_in& to, int waitMs)
    {
        filler.reset (::socket (AF_INET, SOCK_STREAM, 0));
        ::fcntl (filler.get(), F_SETFL, ::fcntl (filler.get(), F_GETFL, 0) | O_NONBLOCK);

        if (::connect (filler.get(), reinterpret_cast<const sockaddr*> (&to), sizeof (to)) == 0)
            return true;

        pollfd fd { filler.get(), POLLOUT, 0 };
        return ::poll (&fd, 1, waitMs) > 0;
    }
}

StalledTcpListener::StalledTcpListener (const juce::String& addressToUse)
    : address (addressToUse),
      listener (bindLoopback (SOCK_STREAM, addressToUse, 0))
{
    // A backlog of 0 holds one finished connection; the fillers take it.
    if (! listener.isValid() || ::listen (listener.get(), 0) != 0)
        return;

    port = boundPort (listener.get());

    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons ((uint16_t) port);
    inet_pton (AF_INET, address.toRawUTF8(), &to.sin_addr);

    // Fill until a connect no longer completes: from then on the queue is full.
    for (int i = 0; i < 8 && ! stalled; ++i)
    {
        fillers.emplace_back();
        stalled = ! connectFiller (fillers.back(), to, 100);
    }
}

} // namespace Norvane::Testing
