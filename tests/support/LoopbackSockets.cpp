#include "support/LoopbackSockets.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Norvane::Testing
{

ScopedSocket& ScopedSocket::operator= (ScopedSocket&& other) noexcept
{
    // The other's descriptor is taken before this one's is closed, and other is left at -1, so its
    // destructor closes nothing.
    if (this != &other)
        reset (std::exchange (other.fd, -1));

    return *this;
}

void ScopedSocket::reset (int descriptor) noexcept
{
    if (fd >= 0)
        ::close (fd);

    fd = descriptor;
}

bool isLoopbackAddress (const juce::String& address)
{
    in_addr parsed {};
    return inet_pton (AF_INET, address.toRawUTF8(), &parsed) == 1
        && (ntohl (parsed.s_addr) >> 24) == 127;
}

ScopedSocket bindLoopback (int type, const juce::String& address, int port)
{
    if (! isLoopbackAddress (address))
    {
        jassertfalse;   // the fakes never leave this machine
        return {};
    }

    ScopedSocket socket (::socket (AF_INET, type, 0));

    if (! socket.isValid())
        return {};

    const int yes = 1;
    ::setsockopt (socket.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons ((uint16_t) port);
    inet_pton (AF_INET, address.toRawUTF8(), &local.sin_addr);

    if (::bind (socket.get(), reinterpret_cast<sockaddr*> (&local), sizeof (local)) != 0)
        return {};

    return socket;
}

int boundPort (int fd)
{
    sockaddr_in local {};
    socklen_t length = sizeof (local);

    if (::getsockname (fd, reinterpret_cast<sockaddr*> (&local), &length) != 0)
        return -1;

    return ntohs (local.sin_port);
}

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        // A blocking send; MSG_NOSIGNAL makes a peer that has gone show up as a failed write
        // instead of SIGPIPE.
        const auto written = ::send (fd, data, size, MSG_NOSIGNAL);

        if (written <= 0)
            return false;

        data += written;
        size -= (size_t) written;
    }

    return true;
}

std::vector<std::string> splitAt (const std::string& bytes, std::vector<size_t> cuts)
{
    // Cuts are sorted and deduplicated first, so their order in the argument does not matter.
    std::sort (cuts.begin(), cuts.end());
    cuts.erase (std::unique (cuts.begin(), cuts.end()), cuts.end());

    std::vector<std::string> pieces;
    size_t from = 0;

    for (auto cut : cuts)
    {
        // An offset of 0, an offset at or past the end, or one equal to the previous cut is
        // skipped, so no piece is empty. For example, "abcdef" cut at {4, 2, 2, 9} gives "ab",
        // "cd", "ef". An empty input still gives one empty piece.
        if (cut <= from || cut >= bytes.size())
            continue;

        pieces.push_back (bytes.substr (from, cut - from));
        from = cut;
    }

    pieces.push_back (bytes.substr (from));
    return pieces;
}

} // namespace Norvane::Testing
