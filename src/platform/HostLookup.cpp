#include "platform/HostLookup.h"

#if JUCE_WINDOWS
 #include <winsock2.h>
 #include <ws2tcpip.h>
#else
 #include <arpa/inet.h>
 #include <netdb.h>
 #include <sys/socket.h>
#endif

namespace Norvane
{
namespace
{
    class SystemHostLookup final : public HostLookup
    {
    public:
        juce::String resolveIPv4 (const juce::String& host) override
        {
            if (host.isEmpty())
                return {};

            addrinfo hints {};
            hints.ai_family = AF_INET;

            addrinfo* info = nullptr;

            // A failure code or an empty list gives empty text. Only the head of the list is used,
            // so for a host with several addresses the resolver's order decides.
            if (getaddrinfo (host.toRawUTF8(), nullptr, &hints, &info) != 0 || info == nullptr)
                return {};

            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*> (info->ai_addr);
            const bool ok = inet_ntop (AF_INET, &address->sin_addr, text, sizeof (text)) != nullptr;
            // Freed before the result is checked, so a failed inet_ntop releases the list too.
            freeaddrinfo (info);

            return ok ? juce::String (text) : juce::String();
        }
    };
}

HostLookup& HostLookup::get() noexcept
{
    static SystemHostLookup systemLookup;
    return Seam<HostLookup>::get (systemLookup);
}

} // namespace Norvane
