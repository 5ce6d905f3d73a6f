#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackSockets.h"

namespace Norvane::Testing
{

/** A stand-in for an Axient receiver's TCP control port, on a loopback
    address only.

    It cuts what it receives into "<" ... ">" frames (however the bytes were
    split across reads) and records every body. "GET 0 ALL" is answered with
    the scripted dump; after "SET 0 METER_RATE n" the sample script, if any,
    is sent every n ms. Anything it sends can be cut at chosen byte offsets,
    each piece written on its own with a short pause, so the client sees it
    arrive in pieces. It can also go silent, drop the connection, or refuse
    connections altogether.

    One client at a time: a new connection replaces the previous one. Its
    own thread does all socket work; the methods may be called from any
    thread.
*/
class FakeAxientReceiver final
{
public:
    /** Starts listening at once; port 0 picks a free port. */
    explicit FakeAxientReceiver (const juce::String& address = "127.0.0.1", int port = 0);
    ~FakeAxientReceiver();

    bool isListening() const noexcept { return listening; }
    int getPort() const noexcept { return port; }
    const juce::String& getAddress() const noexcept { return address; }

    /** The bytes sent in answer to "GET 0 ALL", asked for at each request. */
    void setDump (std::function<std::string()> makeDump);
    void setDump (std::string dump);

    /** The bytes sent at every metering tick once the client set a rate. */
    void setSamples (std::function<std::string()> makeSamples);

    /** Silent: reads and records, but answers and sends nothing on its own. */
    void setSilent (bool shouldBeSilent);

    /** Sends bytes to the connected client, cut at those offsets. Queued;
        sent in order by the receiver's thread. */
    void send (std::string bytes, std::vector<size_t> cuts = {});

    /** Closes the client connection (the client sees the peer close). */
    void closeConnection();

    /** Stops listening (connects are refused) and drops the client. */
    void refuse();

    /** Listens again on the same port after refuse(). */
    bool listenAgain();

    struct Received
    {
        juce::String body;
        double atMs;   // juce::Time::getMillisecondCounterHiRes
    };

    std::vector<Received> received() const;

    /** Waits until `body` has been received at least `times` times. */
    bool waitForCommand (const juce::String& body, int times, int timeoutMs) const;

    /** Waits until at least that many connections have been accepted. */
    bool waitForConnections (int count, int timeoutMs) const;

    int connectionCount() const;

    static constexpr int pauseBetweenPiecesMs = 3;

private:
    struct Job
    {
        enum class Kind { send, close, refuse, listen } kind;
        std::vector<std::string> pieces;
    };

    void run();
    void runJob (const Job& job);
    void runAndWait (Job job);
    void acceptClient();
    void readClient();
    void sendPieces (const std::vector<std::string>& pieces);
    bool startListening();
    void dropClient();

    const juce::String address;
    std::atomic<int> port { 0 };
    std::atomic<bool> listening { false };

    // Owned by the receiver's thread.
    ScopedSocket listener, client;
    std::string incoming;
    double nextSampleAtMs = 0;
    int sampleIntervalMs = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Job> jobs;
    juce::uint64 jobsQueued = 0, jobsDone = 0;
    std::vector<Received> bodies;
    int connections = 0;
    bool silent = false;
    std::function<std::string()> makeDump, makeSamples;

    std::atomic<bool> quit { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (FakeAxientReceiver)
};

} // namespace Norvane::Testing
