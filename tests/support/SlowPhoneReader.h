#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace Norvane::Testing
{

class PhoneTestClient;

/** A phone on a slow link: it takes about bytesPerSecond from its socket, a
    little at a time, like a token bucket with a small burst, and notes when
    each WebSocket frame is complete. Paced by the clock, so a late wake-up
    on a loaded machine does not lower the rate. Give the client a small
    receive buffer, or the desk sees the link as fast. */
class SlowPhoneReader final
{
public:
    struct Message
    {
        juce::int64 completedMs = 0;
        int opcode = -1;
        std::string payload;
        size_t wireBytes = 0;   // header and payload
    };

    using Done = std::function<bool (const std::vector<Message>&)>;

    /** What the reader may take at once after a pause. */
    static constexpr double burstBytes = 4096.0;

    SlowPhoneReader (PhoneTestClient& client, int bytesPerSecond);

    /** Reads until done says so or timeoutMs pass; false on timeout or a
        closed link. */
    bool readUntil (const Done& done, int timeoutMs);

    /** Reads for ms; false when the link closed meanwhile. */
    bool readFor (int ms);

    /** Bytes per second of the frames completed in [fromMs, toMs). */
    double rateBetween (juce::int64 fromMs, juce::int64 toMs, int opcode = -1) const;

    std::vector<Message> messages;

private:
    /** False once the link has closed. */
    bool readSome();
    void takeCompleteFrames();

    PhoneTestClient& client;
    const double bytesPerMs;
    double allowance = 0.0;
    juce::int64 lastRefillMs;
    std::vector<char> chunk;
    std::string buffered;
};

} // namespace Norvane::Testing
