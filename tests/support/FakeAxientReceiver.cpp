#include "support/FakeAxientReceiver.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace Norvane::Testing
{
namespace
{
    constexpr int pollMs = 5;

    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    bool waitUntil (std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    int timeoutMs, const std::function<bool()>& done)
    {
        return cv.wait_for (lock, std::chrono::milliseconds (timeoutMs), done);
    }
}

// The port is stored first because startListening binds to it. On success it is replaced by the
// bound port, so 0 becomes the one the system picked. The thread starts even if listening failed.
FakeAxientReceiver::FakeAxientReceiver (const juce::String& addressToUse, int portToUse)
    : address (addressToUse)
{
    port = portToUse;

    if (startListening())
        port = boundPort (listener.get());

    thread = std::thread ([this] { run(); });
}

FakeAxientReceiver::~FakeAxientReceiver()
{
    quit = true;
    thread.join();
}

void FakeAxientReceiver::setDump (std::function<std::string()> newMakeDump)
{
    const std::lock_guard<std::mutex> sl (mutex);
    makeDump = std::move (newMakeDump);
}

void FakeAxientReceiver::setDump (std::string dump)
{
    setDump ([dump] { return dump; });
}

void FakeAxientReceiver::setSamples (std::function<std::string()> newMakeSamples)
{
    const std::lock_guard<std::mutex> sl (mutex);
    makeSamples = std::move (newMakeSamples);
}

void FakeAxientReceiver::setSilent (bool shouldBeSilent)
{
    const std::lock_guard<std::mutex> sl (mutex);
    silent = shouldBeSilent;
}

void FakeAxientReceiver::send (std::string bytes, std::vector<size_t> cuts)
{
    const std::lock_guard<std::mutex> sl (mutex);
    jobs.push_back ({ Job::Kind::send, splitAt (bytes, std::move (cuts)) });
    ++jobsQueued;
}

// The ticket is the job's place in the queue. Since the thread runs jobs in order and counts them
// in jobsDone, jobsDone >= ticket means this job has run. Waking on quit keeps a caller from
// blocking past destruction.
void FakeAxientReceiver::runAndWait (Job job)
{
    std::unique_lock<std::mutex> sl (mutex);
    jobs.push_back (std::move (job));
    const auto ticket = ++jobsQueued;
    changed.wait (sl, [&] { return jobsDone >= ticket || quit.load(); });
}

void FakeAxientReceiver::closeConnection() { runAndWait ({ Job::Kind::close, {} }); }
void FakeAxientReceiver::refuse()          { runAndWait ({ Job::Kind::refuse, {} }); }

bool FakeAxientReceiver::listenAgain()
{
    runAndWait ({ Job::Kind::listen, {} });
    return isListening();
}

std::vector<FakeAxientReceiver::Received> FakeAxientReceiver::received() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return bodies;
}

// Counts every matching body received so far, not only new ones.
bool FakeAxientReceiver::waitForCommand (const juce::String& body, int times, int timeoutMs) const
{
    std::unique_lock<std::mutex> sl (mutex);
    return waitUntil (sl, changed, timeoutMs, [&]
    {
        return std::count_if (bodies.begin(), bodies.end(), [&] (const Received& r) { return r.body == body; }) >= times;
    });
}

bool FakeAxientReceiver::waitForConnections (int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> sl (mutex);
    return waitUntil (sl, changed, timeoutMs, [&] { return connections >= count; });
}

int FakeAxientReceiver::connectionCount() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return connections;
}

bool FakeAxientReceiver::startListening()
{
    listener = bindLoopback (SOCK_STREAM, address, port);

    listening = listener.isValid() && ::listen (listener.get(), 4) == 0;

    if (! listening)
        listener.reset();

    return listening;
}

// Also forgets the partial frame and the metering rate, so the next client gets no samples until
// it sets a rate.
void FakeAxientReceiver::dropClient()
{
    client.reset();
    incoming.clear();
    sampleIntervalMs = 0;
}

void FakeAxientReceiver::run()
{
    while (! quit)
    {
        for (;;)
        {
            Job job;

            {
                const std::lock_guard<std::mutex> sl (mutex);

                if (jobs.empty())
                    break;

                job = std::move (jobs.front());
                jobs.pop_front();
            }

            runJob (job);

            {
                const std::lock_guard<std::mutex> sl (mutex);
                ++jobsDone;
            }

            changed.notify_all();
        }

        pollfd fds[2] = { { listener.get(), POLLIN, 0 }, { client.get(), POLLIN, 0 } };

        if (::poll (fds, 2, pollMs) > 0)
        {
            if ((fds[0].revents & POLLIN) != 0)
                acceptClient();

            if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                readClient();
        }

        // The next tick is set from now, so a slow send delays later samples instead of bunching
        // them. The script is copied under the lock and run outside it.
        if (client.isValid() && sampleIntervalMs > 0 && nowMs() >= nextSampleAtMs)
        {
            nextSampleAtMs = nowMs() + sampleIntervalMs;
            std::function<std::string()> samples;

            {
                const std::lock_guard<std::mutex> sl (mutex);

                if (! silent)
                    samples = makeSamples;
            }

            if (samples)
                sendPieces ({ samples() });
        }
    }

    // Wake anyone still waiting for a job.
    changed.notify_all();
}

void FakeAxientReceiver::runJob (const Job& job)
{
    switch (job.kind)
    {
        case Job::Kind::send:   sendPieces (job.pieces); break;
        case Job::Kind::close:  dropClient(); break;
        // Refusing closes the listener, so connects fail until a listen job rebinds the stored
        // port.
        case Job::Kind::refuse: dropClient(); listener.reset(); listening = false; break;
        case Job::Kind::listen: startListening(); break;
    }
}

// A new connection replaces any current client. TCP_NODELAY lets each piece leave on its own.
void FakeAxientReceiver::acceptClient()
{
    const int fd = ::accept (listener.get(), nullptr, nullptr);

    if (fd < 0)
        return;

    dropClient();
    client.reset (fd);

    const int yes = 1;
    ::setsockopt (fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof (yes));

    {
        const std::lock_guard<std::mutex> sl (mutex);
        ++connections;
    }

    changed.notify_all();
}

void FakeAxientReceiver::readClient()
{
    char buffer[4096];
    const auto count = ::recv (client.get(), buffer, sizeof (buffer), 0);

    if (count <= 0)
    {
        dropClient();
        return;
    }

    incoming.append (buffer, (size_t) count);
    std::vector<juce::String> newBodies;

    // A body runs from a '<' to the next '>', and bytes before the '<' are discarded with it. An
    // unfinished frame stays in incoming; for example, the reads "<GET 0" and " ALL>" give one
    // body, "GET 0 ALL".
    for (;;)
    {
        const auto open = incoming.find ('<');
        const auto close = open == std::string::npos ? std::string::npos : incoming.find ('>', open);

        if (close == std::string::npos)
            break;

        newBodies.push_back (juce::String::fromUTF8 (incoming.data() + open + 1, (int) (close - open - 1)).trim());
        incoming.erase (0, close + 1);
    }

    for (const auto& body : newBodies)
    {
        std::function<std::string()> dump;

        {
            const std::lock_guard<std::mutex> sl (mutex);
            bodies.push_back ({ body, nowMs() });

            if (! silent && body == "GET 0 ALL")
                dump = makeDump;
        }

        changed.notify_all();

        // Sets the rate even when silent. For example, "SET 0 METER_RATE 100" schedules a sample
        // every 100 ms, the first 100 ms from now, and a rate of 0 or below stops them.
        if (body.startsWith ("SET 0 METER_RATE "))
        {
            sampleIntervalMs = juce::jmax (0, body.fromLastOccurrenceOf (" ", false, false).getIntValue());
            nextSampleAtMs = nowMs() + sampleIntervalMs;
        }

        if (dump)
            sendPieces ({ dump() });
    }
}

// Every piece after the first waits pauseBetweenPiecesMs, even an empty one. A failed write drops
// the client, which ends the loop.
void FakeAxientReceiver::sendPieces (const std::vector<std::string>& pieces)
{
    for (size_t i = 0; i < pieces.size() && client.isValid(); ++i)
    {
        if (i > 0)
            juce::Thread::sleep (pauseBetweenPiecesMs);

        if (! pieces[i].empty() && ! writeAll (client.get(), pieces[i].data(), pieces[i].size()))
            dropClient();
    }
}

} // namespace Norvane::Testing
