#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <string_view>

namespace Norvane
{

/** The HTTP side of the phone server: reading what a peer's request asks
    for, and the texts of the answers. Pure functions on the raw request
    bytes (which a peer may fill with anything); any thread. */
namespace PhoneHttp
{
    /** The blank line that ends the request headers has arrived. */
    bool isComplete (std::string_view request);

    /** "Upgrade: websocket" appears anywhere, in any letter case. */
    bool asksForWebSocket (std::string_view request);

    /** The value of the last header line of that name (case-insensitive,
        the colon right after the name), trimmed; nothing when no line has it. */
    std::optional<std::string_view> lastHeaderValue (std::string_view request, std::string_view name);

    /** A browser names the page's origin; when it does, it must be the host
        and port the request went to, so that a page from elsewhere cannot
        drive a phone link. Requests without an Origin (the companion app)
        pass. */
    bool originMatchesHost (std::string_view request);

    /** The 101 answer for a Sec-WebSocket-Key, or empty when the request has
        no usable key (the last key line wins, even when it is empty). */
    std::string switchingProtocolsAnswer (std::string_view request);

    /** The header of the page answer for a body of that many bytes. */
    std::string pageAnswerHeader (size_t bodyBytes);

    /** The answer to an upgrade whose origin does not match. */
    constexpr std::string_view forbiddenAnswer =
        "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

} // namespace Norvane
