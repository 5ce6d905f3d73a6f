/*
 * Checks PhoneHttp's text-level helpers on raw request strings: spotting a WebSocket upgrade,
 * building the 101 answer from the key header, matching Origin against Host, the page answer
 * header, and deciding when a request is complete. Most checks are parameterised tables, each row
 * a header block paired with the expected outcome.
 */
#include <gtest/gtest.h>

#include "phone/PhoneHttp.h"

#include <string>

namespace Norvane
{
namespace
{
    // Every answered case must contain this exact accept line. All of them carry the same key
    // value in the line that counts, so one expected line serves them all.
    constexpr const char* sampleAccept = "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n";

    struct UpgradeCase
    {
        const char* request;
        bool asksForWebSocket;
    };

    class UpgradeDetection : public testing::TestWithParam<UpgradeCase> {};

    TEST_P (UpgradeDetection, FollowsTheHeaderText)
    {
        EXPECT_EQ (PhoneHttp::asksForWebSocket (GetParam().request), GetParam().asksForWebSocket);
    }

    // Header name and value match in any case. The rows show, though, that a value with no space
    // after the colon is not taken as an upgrade.
    INSTANTIATE_TEST_SUITE_P (Requests, UpgradeDetection, testing::Values (
        UpgradeCase { "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\n\r\n", true },
        UpgradeCase { "GET /ws HTTP/1.1\r\nUPGRADE: WEBSOCKET\r\n\r\n", true },
        UpgradeCase { "GET /ws HTTP/1.1\r\nupgrade: websocket\r\n\r\n", true },
        UpgradeCase { "GET /ws HTTP/1.1\r\nUpgrade:websocket\r\n\r\n", false },
        UpgradeCase { "GET /ws HTTP/1.1\r\n\r\n", false },
        UpgradeCase { "POST /anything HTTP/1.1\r\nContent-Length: 0\r\n\r\n", false }));

    struct KeyCase
    {
        const char* headers;
        bool answered;
    };

    class HandshakeKey : public testing::TestWithParam<KeyCase> {};

    TEST_P (HandshakeKey, AnswersWithTheAcceptOfTheLastKeyLine)
    {
        // Every case shares the request line and the Upgrade header, and the appended CRLF ends
        // the header block.
        const std::string request = std::string ("GET /ws HTTP/1.1\r\nUpgrade: websocket\r\n") + GetParam().headers + "\r\n";
        const auto answer = PhoneHttp::switchingProtocolsAnswer (request);

        if (! GetParam().answered)
        {
            EXPECT_TRUE (answer.empty());
            return;
        }

        // rfind from position 0 returns 0 only when the answer starts with this status line and
        // these headers.
        EXPECT_EQ (answer.rfind ("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n", 0), 0u);
        EXPECT_NE (answer.find (sampleAccept), std::string::npos);
        EXPECT_EQ (answer.substr (answer.size() - 4), "\r\n\r\n");
    }

    // The last Sec-WebSocket-Key line decides. A bad earlier key is overridden, and an empty later
    // one refuses the answer. Every kind of white space around the value is trimmed and bare LF
    // line ends are read. A longer header name that ends in the key's name does not count.
    INSTANTIATE_TEST_SUITE_P (Keys, HandshakeKey, testing::Values (
        KeyCase { "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n", true },
        KeyCase { "sec-websocket-key: dGhlIHNhbXBsZSBub25jZQ==\r\n", true },
        KeyCase { "Sec-WebSocket-Key:    dGhlIHNhbXBsZSBub25jZQ==  \r\n", true },
        KeyCase { "Sec-WebSocket-Key: other\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n", true },
        KeyCase { "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\nHost: x\n", true },
        KeyCase { "Sec-WebSocket-Key:\v\f dGhlIHNhbXBsZSBub25jZQ==\t\f\v\r\n", true },   // every white space trims
        KeyCase { "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Key:\r\n", false },
        KeyCase { "Sec-WebSocket-Key: \v\f\t \r\n", false },
        KeyCase { "Host: 127.0.0.1\r\n", false },
        KeyCase { "X-Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n", false }));

    struct OriginCase
    {
        const char* headers;
        bool accepted;
    };

    class OriginCheck : public testing::TestWithParam<OriginCase> {};

    TEST_P (OriginCheck, AcceptsOnlyThePagesOwnHost)
    {
        const std::string request = std::string ("GET /ws HTTP/1.1\r\n") + GetParam().headers + "\r\n";
        EXPECT_EQ (PhoneHttp::originMatchesHost (request), GetParam().accepted);
    }

    // A missing Origin passes when Host is present, while a missing Host fails. Host names compare
    // in any case, and an http origin without a port equals a Host with port 80. An https origin
    // passes with the same explicit port but not with no port at all. "null", another host,
    // another port or a malformed port all fail.
    INSTANTIATE_TEST_SUITE_P (Origins, OriginCheck, testing::Values (
        OriginCase { "Host: 192.168.1.20:8732\r\n", true },   // the companion app sends no Origin
        OriginCase { "Host: 192.168.1.20:8732\r\nOrigin: http://192.168.1.20:8732\r\n", true },
        OriginCase { "Host: Desk.Local:8732\r\nOrigin: http://desk.local:8732\r\n", true },
        OriginCase { "Host: desk.local\r\nOrigin: http://desk.local\r\n", true },
        OriginCase { "Host: desk.local:80\r\nOrigin: http://desk.local\r\n", true },
        OriginCase { "Host: 192.168.1.20:8732\r\nOrigin: http://evil.example:8732\r\n", false },
        OriginCase { "Host: 192.168.1.20:8732\r\nOrigin: http://192.168.1.20:8000\r\n", false },
        OriginCase { "Host: 192.168.1.20:8732\r\nOrigin: https://192.168.1.20:8732\r\n", true },
        OriginCase { "Host: desk.local\r\nOrigin: https://desk.local\r\n", false },
        OriginCase { "Host: 192.168.1.20:8732\r\nOrigin: null\r\n", false },
        OriginCase { "Origin: http://192.168.1.20:8732\r\n", false },
        OriginCase { "Host: 192.168.1.20:8732\r\nOrigin: http://192.168.1.20:87x2\r\n", false },
        OriginCase { "Host: [fe80::1]:8732\r\nOrigin: http://[fe80::1]:8732\r\n", true }));

    TEST (PageAnswer, HeaderCarriesTheBodyLengthAndClosesTheConnection)
    {
        // Only the length varies; the rest of the header is fixed text.
        EXPECT_EQ (PhoneHttp::pageAnswerHeader (11898),
                   "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 11898\r\n"
                   "Cache-Control: no-store\r\nConnection: close\r\n\r\n");
    }

    TEST (RequestEnd, OnlyTheBlankLineCompletesARequest)
    {
        // Only CRLF CRLF completes a request, and a bare LF blank line does not, although the key
        // parsing above reads LF line ends.
        EXPECT_TRUE (PhoneHttp::isComplete ("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
        EXPECT_FALSE (PhoneHttp::isComplete ("GET / HTTP/1.1\r\nHost: x\r\n"));
        EXPECT_FALSE (PhoneHttp::isComplete ("GET / HTTP/1.1\n\n"));
    }
}
} // namespace Norvane
