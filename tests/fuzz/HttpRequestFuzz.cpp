/*
 * Feeds each fuzz input to the PhoneHttp functions as a raw request head, and aborts through
 * Fuzz::require when a promise breaks. It first checks that each looked-up header value is a
 * trimmed slice of a single request line. It then checks the 101 upgrade answer's shape against
 * whether a usable Sec-WebSocket-Key is present. Last, it compares the upgrade, origin and
 * completeness decisions on the request and on an ASCII-lowercased copy.
 */
#include "FuzzChecks.h"

#include "phone/PhoneHttp.h"

#include <algorithm>
#include <string>

// A request head as a peer sends it, read the way the server reads it before
// answering. Header values are pieces of their own line; the upgrade answer
// never carries a line the peer wrote; letter case in names, schemes and
// hosts changes no decision.

namespace Norvane
{
namespace
{
    // Longer inputs are skipped, so the fuzzer spends its time on heads the server could read.
    constexpr size_t longestRequest = 16384 + 1024;   // the server's limit plus one read

    // An absent or empty value has nothing to check; a present one must be a view into the
    // request's own bytes, not a copy.
    void requireWithinLine (std::string_view request, std::optional<std::string_view> value)
    {
        if (! value.has_value() || value->empty())
            return;

        Fuzz::require (value->data() >= request.data() && value->data() + value->size() <= request.data() + request.size(),
                       "a header value lies inside the request");
        Fuzz::require (value->find_first_of ("\r\n") == std::string_view::npos, "a header value ends at its line");
        Fuzz::require (value->front() != ' ' && value->front() != '\t' && value->back() != ' ' && value->back() != '\t',
                       "a header value is trimmed");
    }

    // Only A–Z change, so multi-byte UTF-8 sequences keep their bytes and the copy stays the same
    // length.
    std::string lowercaseAscii (std::string_view text)
    {
        std::string result (text);

        for (auto& c : result)
            if (c >= 'A' && c <= 'Z')
                c = (char) (c - 'A' + 'a');

        return result;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace Norvane;

    if (size > longestRequest)
        return 0;

    const std::string_view request (reinterpret_cast<const char*> (data), size);

    for (auto name : { "Host", "Origin", "Sec-WebSocket-Key", "Upgrade" })
        requireWithinLine (request, PhoneHttp::lastHeaderValue (request, name));

    const auto answer = PhoneHttp::switchingProtocolsAnswer (request);
    const auto key = PhoneHttp::lastHeaderValue (request, "Sec-WebSocket-Key");

    Fuzz::require (answer.empty() == (! key.has_value() || key->empty()), "a usable key gets an answer, no other");

    if (! answer.empty())
    {
        constexpr std::string_view start = "HTTP/1.1 101 Switching Protocols\r\n";
        const auto end = answer.find ("\r\n\r\n");
        const auto acceptAt = answer.find ("Sec-WebSocket-Accept: ");

        // find returns the first blank line, so this is at size minus 4 only when the head ends
        // exactly once, at the very end.
        Fuzz::require (answer.starts_with (start) && end == answer.size() - 4, "the answer is one head, ended once");
        // 22 is the length of "Sec-WebSocket-Accept: ", and a 20-byte SHA-1 in base64 is 28
        // characters, so the value must run straight to the blank line.
        Fuzz::require (acceptAt != std::string::npos && end - (acceptAt + 22) == 28,
                       "the accept value is one base64 SHA-1, whatever the key held");
        // The answer has exactly five line ends, so a CR or LF copied from the request would raise
        // one of the counts.
        Fuzz::require (std::count (answer.begin(), answer.end(), '\n') == 5
                           && std::count (answer.begin(), answer.end(), '\r') == 5,
                       "no line the peer wrote reaches the answer");
    }

    const auto lowered = lowercaseAscii (request);
    Fuzz::require (PhoneHttp::asksForWebSocket (lowered) == PhoneHttp::asksForWebSocket (request),
                   "letter case does not change an upgrade");
    Fuzz::require (PhoneHttp::originMatchesHost (lowered) == PhoneHttp::originMatchesHost (request),
                   "letter case does not change the origin check");
    Fuzz::require (PhoneHttp::isComplete (lowered) == PhoneHttp::isComplete (request), "letter case does not end a head");
    return 0;
}
