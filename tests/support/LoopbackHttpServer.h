#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpFetcher.h"
#include "support/LoopbackSockets.h"

namespace Norvane::Testing
{

/** A plain HTTP server on 127.0.0.1 (a free port) that answers every request
    the way it was last told to. Its own thread accepts and answers, one
    connection after the other; the methods may be called from any thread.
*/
class LoopbackHttpServer final
{
public:
    enum class Behaviour
    {
        answer,        // the status and body, then the connection closes
        closeAtOnce,   // the connection closes without a byte
        stall,         // the request is read and never answered
        endlessBody    // a 200 whose body is the given text followed by blanks without end
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    int getPort() const noexcept { return port; }

    /** "http://127.0.0.1:" + port. */
    juce::String getBaseAddress() const;

    void setReply (Behaviour behaviour, std::string body = {}, int status = 200);

    /** The request lines received so far, e.g. "GET /version.json HTTP/1.1". */
    std::vector<std::string> getRequests() const;

    /** Waits until that many requests have come; false when they did not
        within the time given. */
    bool waitForRequests (size_t count, int timeoutMs) const;

private:
    void serve();
    void handle (ScopedSocket connection);
    bool sendUnlessStopping (int fd, const std::string& bytes);

    ScopedSocket listener;
    int port = -1;

    mutable std::mutex lock;
    mutable std::condition_variable requestArrived;
    Behaviour behaviour = Behaviour::answer;
    std::string body;
    int status = 200;
    std::vector<std::string> requests;
    std::vector<ScopedSocket> stalled;
    bool stopping = false;

    std::thread thread;
};

/** Sends every fetch to a loopback server instead: the same path and the same
    real fetcher, but plain HTTP to 127.0.0.1. Records the addresses asked for.
*/
class LoopbackHttpFetcher final : public HttpFetcher
{
public:
    explicit LoopbackHttpFetcher (const LoopbackHttpServer& server);

    std::optional<juce::String> fetchText (const juce::URL& address, int connectTimeoutMs,
                                           int maxBytes, Cancellation& cancellation) override;

    std::vector<juce::String> getAddressesAsked() const;

    /** Fetches that a cancel ended (or came back to while they ended). */
    int getFetchesEndedByCancel() const noexcept { return endedByCancel; }

private:
    const juce::String base;
    mutable std::mutex lock;
    std::vector<juce::String> asked;
    std::atomic<int> endedByCancel { 0 };
    HttpFetcher::ScopedOverride installed { *this };
};

} // namespace Norvane::Testing
