/*
 * Reads the raw bytes of a peer's HTTP request and builds the server's answers, keeping no state
 * between calls. Requests are scanned as string_views: isComplete waits for the blank line,
 * asksForWebSocket and lastHeaderValue search without regard to ASCII letter case, and
 * originMatchesHost turns both the Origin and the Host header into a lowercase host and a port,
 * filling in default ports, before comparing them. switchingProtocolsAnswer builds the 101 answer
 * from the last Sec-WebSocket-Key, and pageAnswerHeader writes the header for a page body of a
 * given length.
 */
#include "phone/PhoneHttp.h"

#include "phone/Sha1.h"

namespace Norvane::PhoneHttp
{
namespace
{
    char lowerAscii (char c) noexcept
    {
        // Only A to Z are folded; every other byte, including UTF-8 lead and continuation bytes,
        // passes unchanged.
        return (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c;
    }

    bool equalsIgnoringCase (std::string_view a, std::string_view b) noexcept
    {
        // Views of different lengths never match, so the loop can index both with the same i.
        if (a.size() != b.size())
            return false;

        for (size_t i = 0; i < a.size(); ++i)
            if (lowerAscii (a[i]) != lowerAscii (b[i]))
                return false;

        return true;
    }

    bool containsIgnoringCase (std::string_view text, std::string_view wanted) noexcept
    {
        if (wanted.size() > text.size())
            return false;

        // Tries each start at which wanted still fits; for "xUpgrade" and "upgrade", a match is
        // found at start 1.
        for (size_t start = 0; start + wanted.size() <= text.size(); ++start)
            if (equalsIgnoringCase (text.substr (start, wanted.size()), wanted))
                return true;

        return false;
    }

    std::string_view trimmed (std::string_view text) noexcept
    {
        // JUCE's String::trim set: a key that ends in a vertical tab or form
        // feed is the same key to every other WebSocket server.
        constexpr std::string_view blanks = " \t\n\v\f\r";
        const auto first = text.find_first_not_of (blanks);

        // Empty or all-blank text gives an empty view, which keeps npos out of the length
        // arithmetic below.
        if (first == std::string_view::npos)
            return {};

        // For "  abc \r", first is 2 and the last non-blank is at 4, so the length is 3.
        return text.substr (first, text.find_last_not_of (blanks) - first + 1);
    }

    struct Authority
    {
        std::string host;
        int port = 0;
    };

    /** "host", "host:port" or "[v6]:port"; nothing when the port is not a number. */
    std::optional<Authority> parseAuthority (std::string_view text, int defaultPort)
    {
        // The caller's default port stays in place unless digits follow the splitting colon.
        Authority result { {}, defaultPort };
        auto hostPart = text;
        std::string_view portPart;

        const auto closingBracket = text.rfind (']');
        const auto colon = text.rfind (':');

        // Only a colon after the last ']' splits off a port, so "[::1]" keeps its colons in the
        // host, while "[::1]:8080" gives host "[::1]" and port 8080. In "host:", the port part is
        // empty and the default stays.
        if (colon != std::string_view::npos && (closingBracket == std::string_view::npos || colon > closingBracket))
        {
            hostPart = text.substr (0, colon);
            portPart = text.substr (colon + 1);
        }

        // An empty host, as in ":80" or "", is refused.
        if (hostPart.empty())
            return std::nullopt;

        if (! portPart.empty())
        {
            // Five digits at most keep the int from overflowing; values up to 99999 pass through
            // unchanged.
            if (portPart.size() > 5)
                return std::nullopt;

            int port = 0;

            for (auto c : portPart)
            {
                if (c < '0' || c > '9')
                    return std::nullopt;

                port = port * 10 + (c - '0');
            }

            result.port = port;
        }

        // The host is lowercased so that "Example.com" and "example.com" compare equal.
        for (auto c : hostPart)
            result.host.push_back (lowerAscii (c));

        return result;
    }
}

bool isComplete (std::string_view request)
{
    // Only CR LF CR LF counts, so a request whose headers end in a bare "\n\n" stays incomplete.
    return request.find ("\r\n\r\n") != std::string_view::npos;
}

bool asksForWebSocket (std::string_view request)
{
    // The text may match anywhere, even inside another line, but it needs exactly one space after
    // the colon.
    return containsIgnoringCase (request, "Upgrade: websocket");
}

std::optional<std::string_view> lastHeaderValue (std::string_view request, std::string_view name)
{
    // Each matching line overwrites this, so the last one wins.
    std::optional<std::string_view> found;
    size_t lineStart = 0;

    // The "<=" lets a final line that has no line break be read. Once lineStart moves past the
    // end, the loop stops.
    while (lineStart <= request.size())
    {
        // Both \r and \n end a line, so a CR LF leaves an empty line between them, and an empty
        // line never matches.
        auto lineEnd = request.find_first_of ("\r\n", lineStart);

        if (lineEnd == std::string_view::npos)
            lineEnd = request.size();

        const auto line = request.substr (lineStart, lineEnd - lineStart);

        // The colon must follow the name directly, so "Host : x" is not a Host line. A bare
        // "Host:" matches and gives an empty value.
        if (line.size() > name.size() && line[name.size()] == ':'
            && equalsIgnoringCase (line.substr (0, name.size()), name))
            found = trimmed (line.substr (name.size() + 1));

        lineStart = lineEnd + 1;
    }

    return found;
}

bool originMatchesHost (std::string_view request)
{
    const auto origin = lastHeaderValue (request, "Origin");

    if (! origin.has_value())
        return true;

    const auto host = lastHeaderValue (request, "Host");

    if (! host.has_value())
        return false;

    const auto schemeEnd = origin->find ("://");

    if (schemeEnd == std::string_view::npos)
        return false;   // "null" and other opaque origins

    const auto scheme = origin->substr (0, schemeEnd);
    auto originAuthority = origin->substr (schemeEnd + 3);
    originAuthority = originAuthority.substr (0, originAuthority.find ('/'));

    const bool secure = equalsIgnoringCase (scheme, "https") || equalsIgnoringCase (scheme, "wss");
    const auto fromOrigin = parseAuthority (originAuthority, secure ? 443 : 80);
    const auto fromHost = parseAuthority (*host, 80);

    return fromOrigin.has_value() && fromHost.has_value()
        && fromOrigin->host == fromHost->host && fromOrigin->port == fromHost->port;
}

std::string switchingProtocolsAnswer (std::string_view request)
{
    const auto key = lastHeaderValue (request, "Sec-WebSocket-Key");

    // A key line that is present but empty also gives an empty answer, since the last key line
    // wins.
    if (! key.has_value() || key->empty())
        return {};

    return "HTTP/1.1 101 Switching Protocols\r\n"
           "Upgrade: websocket\r\n"
           "Connection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " + computeWebSocketAccept (*key).toStdString() + "\r\n\r\n";
}

std::string pageAnswerHeader (size_t bodyBytes)
{
    // The caller supplies the body length, and the connection closes after the page is sent.
    return "HTTP/1.1 200 OK\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Length: " + std::to_string (bodyBytes) + "\r\n"
           "Cache-Control: no-store\r\n"
           "Connection: close\r\n\r\n";
}

} // namespace Norvane::PhoneHttp
