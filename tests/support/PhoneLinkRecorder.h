#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Norvane::Testing
{

class PhoneTestClient;

/** A phone that reads as fast as the desk's messages arrive: a thread of its
    own takes everything from the socket and notes when each WebSocket frame
    is complete. Text is kept; of audio only what a continuity check needs,
    so a long run stays small. The client's socket belongs to the thread
    until stop (or the destructor), which ends it within a few milliseconds
    and joins it. */
class PhoneLinkRecorder final
{
public:
    struct Message
    {
        juce::int64 completedMs = 0;
        int opcode = -1;
        size_t payloadBytes = 0;
        std::string text;                   // text frames only
        std::int16_t firstSample = 0;       // audio frames only
        std::int16_t lastSample = 0;
        int breaksInside = 0;               // samples that do not follow the one before
    };

    explicit PhoneLinkRecorder (PhoneTestClient& client);
    ~PhoneLinkRecorder();

    void stop();

    /** What has arrived so far. */
    std::vector<Message> messages() const;

    /** True once the desk closed the link, or it failed. */
    bool linkEnded() const noexcept { return ended.load(); }

private:
    void run();
    void takeCompleteFrames();

    PhoneTestClient& client;
    std::string buffered;
    size_t consumed = 0;

    mutable std::mutex lock;
    std::vector<Message> arrived;
    std::atomic<bool> stopping { false };
    std::atomic<bool> ended { false };
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE (PhoneLinkRecorder)
};

} // namespace Norvane::Testing
