#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phone/PhoneSocket.h"

namespace Norvane::Testing
{

/** A phone as the tests play it: a raw TCP client on loopback (or in a
    network namespace of its own) that speaks HTTP and WebSocket by hand, so
    it can also misbehave. The source address (127.0.0.x) makes it a phone
    of its own for per-address rules. */
class PhoneTestClient final
{
public:
    struct Frame
    {
        int opcode = -1;
        std::vector<std::uint8_t> payload;

        std::string text() const { return { payload.begin(), payload.end() }; }
    };

    /** A receive buffer of receiveBufferBytes (0: the system's) makes a phone
        that stops reading stop acknowledging soon. A phone in a network
        namespace of its own reaches the desk at the desk's address there,
        from whatever address its namespace gives it (an empty source). */
    explicit PhoneTestClient (int port, const juce::String& sourceAddress = "127.0.0.1", int receiveBufferBytes = 0,
                              const juce::String& serverAddress = "127.0.0.1");

    bool isConnected() const noexcept { return socket != nullptr; }
    PhoneSocket& raw() { return *socket; }

    bool sendRaw (std::string_view bytes);

    /** Everything the server sends until it closes or timeoutMs pass. */
    std::string readUntilClosed (int timeoutMs);

    /** True when the server ends the link (close, reset) within timeoutMs. */
    bool closedByServer (int timeoutMs);

    /** GET /ws with a key and the extra header lines; true on a correct 101. */
    bool upgrade (std::string_view extraHeaders = {});

    void sendFrame (int opcode, std::string_view payload, bool masked = true);
    void sendText (std::string_view text) { sendFrame (1, text); }

    std::optional<Frame> readFrame (int timeoutMs);

    /** The next text message of that type; others (and audio) are skipped. */
    juce::var waitForMessage (std::string_view type, int timeoutMs);

    /** auth with the code; true on authok. */
    bool pair (const juce::String& code);

    /** upgrade + pair. */
    bool connectAndPair (const juce::String& code) { return upgrade() && pair (code); }

    /** Samples of the binary frames that arrive within timeoutMs (until at
        least minSamples have come), frame by frame. */
    std::vector<std::vector<std::int16_t>> collectAudio (size_t minSamples, int timeoutMs);

    static std::vector<std::int16_t> samplesOf (const Frame& frame);

private:
    std::unique_ptr<PhoneSocket> socket;
};

} // namespace Norvane::Testing
