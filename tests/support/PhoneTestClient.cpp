/*
 * Plays a phone over a raw PhoneSocket, writing the HTTP upgrade and the WebSocket frames by hand.
 * upgrade sends a fixed request and reads the reply one byte at a time up to the blank line; after
 * that, sendFrame and readFrame move frames through WebSocketFrames. waitForMessage and
 * collectAudio loop over readFrame against one deadline, giving each read only the time still
 * left, and pair is a text send followed by waitForMessage. A failed connect leaves the socket
 * null, and these methods then report failure or nothing received instead of touching it.
 */
#include "support/PhoneTestClient.h"

#include "phone/Sha1.h"
#include "phone/WebSocketFrames.h"

namespace Norvane::Testing
{
namespace
{
    // Passed as the deadline to every sendAll, so a server that stops reading makes the send fail
    // rather than hang the test.
    constexpr int sendDeadlineMs = 5000;
    constexpr std::string_view sampleKey = "dGhlIHNhbXBsZSBub25jZQ==";
}

PhoneTestClient::PhoneTestClient (int port, const juce::String& sourceAddress, int receiveBufferBytes,
                                  const juce::String& serverAddress)
    : socket (PhoneSocket::connectTo (serverAddress, port, sourceAddress, receiveBufferBytes))
{
}

bool PhoneTestClient::sendRaw (std::string_view bytes)
{
    return socket != nullptr && socket->sendAll (bytes.data(), bytes.size(), sendDeadlineMs);
}

std::string PhoneTestClient::readUntilClosed (int timeoutMs)
{
    std::string received;
    const auto deadline = socketClockMs() + timeoutMs;
    char buffer[4096];

    while (socket != nullptr && socketClockMs() < deadline)
    {
        // A time-out or a failed wait ends the loop, returning whatever has arrived so far.
        if (socket->waitReadable ((int) (deadline - socketClockMs())) != PhoneSocket::Wait::ready)
            break;

        const int n = socket->readSome (buffer, (int) sizeof (buffer));

        // A wake-up with nothing to read goes back to waiting until the deadline.
        if (n == PhoneSocket::readNothingYet)
            continue;

        // Zero or a negative count means the server closed the link or the read failed.
        if (n <= 0)
            break;

        received.append (buffer, (size_t) n);
    }

    return received;
}

// The bytes read are thrown away, so a server that keeps sending but never closes gives false once
// the deadline passes.
bool PhoneTestClient::closedByServer (int timeoutMs)
{
    const auto deadline = socketClockMs() + timeoutMs;
    char buffer[65536];

    while (socket != nullptr && socketClockMs() < deadline)
    {
        const auto wait = socket->waitReadable ((int) (deadline - socketClockMs()));

        // A failed wait, such as after a reset, counts as the server ending the link.
        if (wait == PhoneSocket::Wait::failed)
            return true;

        if (wait == PhoneSocket::Wait::timedOut)
            return false;

        const int n = socket->readSome (buffer, (int) sizeof (buffer));

        if (n == PhoneSocket::readClosed || n == PhoneSocket::readFailed)
            return true;
    }

    return false;
}

bool PhoneTestClient::upgrade (std::string_view extraHeaders)
{
    // The Host line always names loopback, whatever server address the socket was opened to.
    std::string request = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Key: ";
    request += sampleKey;
    request += "\r\nSec-WebSocket-Version: 13\r\n";
    // Each extra header line must end in CRLF itself, because the blank line that ends the request
    // comes straight after.
    request += extraHeaders;
    request += "\r\n";

    if (! sendRaw (request))
        return false;

    std::string answer;
    char c = 0;

    // Reading one byte at a time stops exactly at the end of the headers, so a frame sent right
    // behind the 101 stays in the socket for readFrame; each byte may wait up to 2000 ms.
    while (answer.find ("\r\n\r\n") == std::string::npos)
    {
        if (! socket->readExact (&c, 1, 2000))
            return false;

        answer.push_back (c);
    }

    // rfind at position 0 tests that the reply starts with the 101 status; the accept header must
    // carry the exact value expected for the fixed key.
    return answer.rfind ("HTTP/1.1 101 ", 0) == 0
        && answer.find ("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n") != std::string::npos;
}

void PhoneTestClient::sendFrame (int opcode, std::string_view payload, bool masked)
{
    static constexpr std::uint8_t maskKey[4] { 0x37, 0xfa, 0x21, 0x3d };
    std::vector<std::uint8_t> frame;
    // A null mask key makes WebSocketFrames write the frame without a mask.
    WebSocketFrames::append (frame, opcode, payload.data(), payload.size(), masked ? maskKey : nullptr);

    if (socket != nullptr)
        socket->sendAll (frame.data(), frame.size(), sendDeadlineMs);
}

std::optional<PhoneTestClient::Frame> PhoneTestClient::readFrame (int timeoutMs)
{
    // Only the first byte is waited for with timeoutMs; the rest of the frame then gets the 2000
    // ms per wait set below.
    if (socket == nullptr || socket->waitReadable (timeoutMs) != PhoneSocket::Wait::ready)
        return std::nullopt;

    WebSocketFrames::ReadLimits limits;
    // 4u << 20 is 4194304 bytes, for text and binary payloads alike.
    limits.maxPayload = limits.maxTextPayload = 4u << 20;
    limits.waitMs = 2000;

    Frame frame;
    frame.opcode = WebSocketFrames::read (*socket, frame.payload, limits);

    // WebSocketFrames::read reports a failure with a negative opcode.
    if (frame.opcode < 0)
        return std::nullopt;

    return frame;
}

juce::var PhoneTestClient::waitForMessage (std::string_view type, int timeoutMs)
{
    const auto deadline = socketClockMs() + timeoutMs;

    while (socketClockMs() < deadline)
    {
        const auto frame = readFrame ((int) (deadline - socketClockMs()));

        // A time-out or a failed read ends the wait at once with an empty var, even when time is
        // left.
        if (! frame.has_value())
            return {};

        // Binary audio and control frames are skipped, along with text messages of other types.
        if (frame->opcode != WebSocketFrames::opText)
            continue;

        // Text that is not valid JSON parses to a var whose type does not match, so it is skipped
        // too.
        auto message = juce::JSON::parse (juce::String::fromUTF8 (frame->text().c_str(), (int) frame->payload.size()));

        if (message.getProperty ("type", {}).toString() == juce::String (std::string (type)))
            return message;
    }

    return {};
}

bool PhoneTestClient::pair (const juce::String& code)
{
    sendText (R"({"type":"auth","code":")" + code.toStdString() + "\"}");
    return waitForMessage ("authok", 2000).isObject();
}

std::vector<std::vector<std::int16_t>> PhoneTestClient::collectAudio (size_t minSamples, int timeoutMs)
{
    std::vector<std::vector<std::int16_t>> frames;
    size_t total = 0;
    const auto deadline = socketClockMs() + timeoutMs;

    // Whole frames are collected, so the result can hold more than minSamples: with minSamples
    // 9600 and 4800-sample frames, it stops after the second frame.
    while (total < minSamples && socketClockMs() < deadline)
    {
        const auto frame = readFrame ((int) (deadline - socketClockMs()));

        // A time-out or failed read returns the frames gathered so far.
        if (! frame.has_value())
            break;

        if (frame->opcode == WebSocketFrames::opBinary)
        {
            frames.push_back (samplesOf (*frame));
            total += frames.back().size();
        }
    }

    return frames;
}

std::vector<std::int16_t> PhoneTestClient::samplesOf (const Frame& frame)
{
    // Samples are 16-bit little-endian, and an odd trailing byte is dropped.
    std::vector<std::int16_t> samples (frame.payload.size() / 2);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (std::int16_t) (frame.payload[2 * i] | (frame.payload[2 * i + 1] << 8));

    return samples;
}

} // namespace Norvane::Testing
