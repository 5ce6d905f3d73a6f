#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackSockets.h"

namespace Norvane::Testing
{

/** A stand-in for an EW-DX receiver's SSC port (JSON over UDP), on a loopback
    address only.

    Every datagram received is recorded; each is answered with what the
    responder gives for its text (by default the replies set with setReply,
    none for other texts). It can go silent, and can send any bytes to the
    client, also from a socket of another address or port, as a foreign
    sender would.

    Its own thread receives and answers; the methods may be called from any
    thread.
*/
class FakeSscReceiver final
{
public:
    /** Binds at once; port 0 picks a free port. */
    explicit FakeSscReceiver (const juce::String& address = "127.0.0.1", int port = 0);
    ~FakeSscReceiver();

    bool isBound() const noexcept { return port > 0; }
    int getPort() const noexcept { return port; }
    const juce::String& getAddress() const noexcept { return address; }

    using Responder = std::function<std::vector<std::string> (const std::string& query)>;

    void setResponder (Responder responder);

    /** With the default responder: answer that exact query text with this. */
    void setReply (const juce::String& query, std::string reply);

    void setSilent (bool shouldBeSilent);

    /** Sends bytes to the last client heard from; false before any query. */
    bool sendToClient (const std::string& bytes);

    /** Sends bytes to the last client from a fresh socket bound to
        fromAddress:fromPort (loopback only; port 0 picks any). Gives the port
        it sent from, or -1 when it could not send. */
    int sendToClientFrom (const juce::String& fromAddress, int fromPort, const std::string& bytes);

    struct Received
    {
        std::string text;
        double atMs;   // juce::Time::getMillisecondCounterHiRes
    };

    std::vector<Received> received() const;

    /** Waits until that exact text has been received at least `times` times. */
    bool waitForQuery (const juce::String& text, int times, int timeoutMs) const;

    /** Waits until at least that many datagrams have been received. */
    bool waitForDatagrams (size_t count, int timeoutMs) const;

private:
    void run();
    bool sendTo (int fd, const std::string& bytes);

    const juce::String address;
    std::atomic<int> port { 0 };
    ScopedSocket socket;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Received> datagrams;
    std::map<std::string, std::string> replies;
    Responder responder;
    bool silent = false;
    juce::String clientAddress;
    int clientPort = 0;

    std::atomic<bool> quit { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (FakeSscReceiver)
};

} // namespace Norvane::Testing
