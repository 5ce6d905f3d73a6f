#include "support/FakeSscReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace Norvane::Testing
{

FakeSscReceiver::FakeSscReceiver (const juce::String& addressToUse, int portToUse)
    : address (addressToUse),
      socket (bindLoopback (SOCK_DGRAM, addressToUse, portToUse))
{
    // The port is only updated when binding worked, so 0 becomes the port the system picked. The
    // thread starts either way.
    if (socket.isValid())
        port = boundPort (socket.get());

    thread = std::thread ([this] { run(); });
}

FakeSscReceiver::~FakeSscReceiver()
{
    quit = true;
    thread.join();
}

void FakeSscReceiver::setResponder (Responder newResponder)
{
    const std::lock_guard<std::mutex> sl (mutex);
    responder = std::move (newResponder);
}

// Keyed by the whole datagram text, so the query must match byte for byte. A later call for the
// same query replaces its reply.
void FakeSscReceiver::setReply (const juce::String& query, std::string reply)
{
    const std::lock_guard<std::mutex> sl (mutex);
    replies[query.toStdString()] = std::move (reply);
}

void FakeSscReceiver::setSilent (bool shouldBeSilent)
{
    const std::lock_guard<std::mutex> sl (mutex);
    silent = shouldBeSilent;
}

std::vector<FakeSscReceiver::Received> FakeSscReceiver::received() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return datagrams;
}

bool FakeSscReceiver::waitForQuery (const juce::String& text, int times, int timeoutMs) const
{
    const auto wanted = text.toStdString();
    std::unique_lock<std::mutex> sl (mutex);

    return changed.wait_for (sl, std::chrono::milliseconds (timeoutMs), [&]
    {
        return std::count_if (datagrams.begin(), datagrams.end(),
                              [&] (const Received& r) { return r.text == wanted; }) >= times;
    });
}

bool FakeSscReceiver::waitForDatagrams (size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> sl (mutex);
    return changed.wait_for (sl, std::chrono::milliseconds (timeoutMs), [&] { return datagrams.size() >= count; });
}

bool FakeSscReceiver::sendToClient (const std::string& bytes)
{
    return sendTo (socket.get(), bytes);
}

// Sends from a separate socket so the client sees another source. Returns the port that socket was
// bound to, or -1 if binding or sending failed.
int FakeSscReceiver::sendToClientFrom (const juce::String& fromAddress, int fromPort, const std::string& bytes)
{
    const auto other = bindLoopback (SOCK_DGRAM, fromAddress, fromPort);
    return (other.isValid() && sendTo (other.get(), bytes)) ? boundPort (other.get()) : -1;
}

// Fails until a first datagram sets clientPort. The address is copied under the lock because the
// thread may replace it. A partial send counts as failure.
bool FakeSscReceiver::sendTo (int fd, const std::string& bytes)
{
    sockaddr_in to {};

    {
        const std::lock_guard<std::mutex> sl (mutex);

        if (clientPort == 0)
            return false;

        to.sin_family = AF_INET;
        to.sin_port = htons ((uint16_t) clientPort);
        inet_pton (AF_INET, clientAddress.toRawUTF8(), &to.sin_addr);
    }

    return ::sendto (fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*> (&to), sizeof (to))
             == (ssize_t) bytes.size();
}

void FakeSscReceiver::run()
{
    std::vector<char> buffer (65536);

    while (! quit)
    {
        pollfd fd { socket.get(), POLLIN, 0 };

        // The 5 ms time-out lets the loop notice quit, and the 65536-byte buffer holds any
        // datagram whole.
        if (::poll (&fd, 1, 5) <= 0 || (fd.revents & POLLIN) == 0)
            continue;

        sockaddr_in from {};
        socklen_t fromLength = sizeof (from);
        const auto count = ::recvfrom (socket.get(), buffer.data(), buffer.size(), 0,
                                       reinterpret_cast<sockaddr*> (&from), &fromLength);

        if (count < 0)
            continue;

        const std::string text (buffer.data(), (size_t) count);
        std::vector<std::string> answers;

        {
            const std::lock_guard<std::mutex> sl (mutex);

            char fromText[INET_ADDRSTRLEN] = {};
            inet_ntop (AF_INET, &from.sin_addr, fromText, sizeof (fromText));
            clientAddress = fromText;
            clientPort = ntohs (from.sin_port);
            datagrams.push_back ({ text, juce::Time::getMillisecondCounterHiRes() });

            // Silent still records the datagram and updates the client. A responder may return
            // several answers or none.
            if (! silent)
            {
                if (responder)
                    answers = responder (text);
                else if (auto found = replies.find (text); found != replies.end())
                    answers.push_back (found->second);
            }
        }

        changed.notify_all();

        // Answers go back to this datagram's sender, outside the lock and after waiters are woken.
        for (const auto& answer : answers)
            ::sendto (socket.get(), answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*> (&from), fromLength);
    }
}

} // namespace Norvane::Testing
