#include "FuzzChecks.h"

#include "phone/PhoneSocket.h"
#include "phone/WebSocketFrames.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A phone's byte stream, read frame by frame the way a session reads it. The
// same bytes must give the same frames however the network cuts them, nothing
// over the limits is ever handed on, and what the writer makes of a frame
// reads back as that frame.
//
// Input: two 16-bit cut positions, then the stream.

namespace Norvane
{
namespace
{
    using namespace WebSocketFrames;

    struct Frame
    {
        int opcode;
        std::vector<std::uint8_t> payload;

        bool operator== (const Frame&) const = default;
    };

    constexpr size_t maxStreamBytes = 64 * 1024;   // stays within the socket's buffer
    constexpr int sendDeadlineMs = 10000;

    ReadLimits limitsFor (bool paired)
    {
        // Small enough that the fuzzer reaches both limits; the wait is long so
        // that a loaded machine never passes for a stalled peer.
        ReadLimits limits;
        limits.maxPayload = 4096;
        limits.maxTextPayload = paired ? 4096 : 1024;
        limits.waitMs = 20000;
        return limits;
    }

    std::vector<Frame> readAll (PhoneSocket& socket, const ReadLimits& limits)
    {
        std::vector<Frame> frames;
        std::vector<std::uint8_t> payload;

        for (;;)
        {
            const int opcode = WebSocketFrames::read (socket, payload, limits);

            if (opcode == readFailed)
                return frames;

            Fuzz::require (opcode >= 0 && opcode <= 15, "an opcode is four bits");
            Fuzz::require (payload.size() <= (opcode == opText ? limits.maxTextPayload : limits.maxPayload),
                           "no frame over the limits is handed on");
            frames.push_back ({ opcode, payload });
        }
    }

    std::vector<Frame> framesFromWhole (const std::uint8_t* bytes, size_t size, const ReadLimits& limits)
    {
        auto [writer, reader] = PhoneSocket::connectedPair();
        Fuzz::require (writer != nullptr, "a socket pair opens");
        Fuzz::require (writer->sendAll (bytes, size, sendDeadlineMs), "the stream fits the socket");
        writer->shutDownWrite();
        return readAll (*reader, limits);
    }

    /** One sending thread for the whole run: with AddressSanitizer, starting
        a thread per input costs more than the input. */
    class Sender final
    {
    public:
        Sender() : thread ([this] { run(); }) {}

        ~Sender()
        {
            {
                const std::lock_guard<std::mutex> hold (lock);
                quitting = true;
            }

            wake.notify_all();
            thread.join();
        }

        void start (std::function<void()> newJob)
        {
            {
                const std::lock_guard<std::mutex> hold (lock);
                job = std::move (newJob);
            }

            wake.notify_all();
        }

        void waitUntilIdle()
        {
            std::unique_lock<std::mutex> hold (lock);
            wake.wait (hold, [this] { return job == nullptr && ! busy; });
        }

    private:
        void run()
        {
            std::unique_lock<std::mutex> hold (lock);

            for (;;)
            {
                wake.wait (hold, [this] { return job != nullptr || quitting; });

                if (quitting)
                    return;

                auto current = std::exchange (job, nullptr);
                busy = true;
                hold.unlock();
                current();
                hold.lock();
                busy = false;
                wake.notify_all();
            }
        }

        std::mutex lock;
        std::condition_variable wake;
        std::function<void()> job;
        bool busy = false;
        bool quitting = false;
        std::thread thread;
    };

    Sender& sender()
    {
        static Sender instance;
        return instance;
    }

    /** Each piece goes out only once the reader has taken all of the one
        before, so the reader meets every cut as a pause in the stream. */
    std::vector<Frame> framesFromPieces (const std::uint8_t* bytes, size_t size, std::array<size_t, 3> ends,
                                         const ReadLimits& limits)
    {
        auto [writer, reader] = PhoneSocket::connectedPair();
        Fuzz::require (writer != nullptr, "a socket pair opens");
        std::atomic<bool> readerDone { false };

        sender().start ([&, &writerSocket = *writer]
        {
            size_t start = 0;

            for (auto end : ends)
            {
                if (! writerSocket.sendAll (bytes + start, end - start, sendDeadlineMs))
                    break;

                start = end;

                while (writerSocket.queuedOutgoingBytes() > 0 && ! readerDone.load())
                    std::this_thread::yield();
            }

            writerSocket.shutDownWrite();
        });

        auto frames = readAll (*reader, limits);
        readerDone.store (true);
        sender().waitUntilIdle();
        return frames;
    }

    /** What a phone would send for these frames: each one masked. */
    std::vector<Frame> framesRewritten (const std::vector<Frame>& frames, const ReadLimits& limits)
    {
        std::vector<std::uint8_t> stream;
        const std::uint8_t maskKey[4] { 0x37, 0xfa, 0x21, 0x3d };

        for (const auto& frame : frames)
            append (stream, frame.opcode, frame.payload.data(), frame.payload.size(), maskKey);

        return framesFromWhole (stream.data(), stream.size(), limits);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace Norvane;

    if (size < 4 || size - 4 > maxStreamBytes)
        return 0;

    const auto cutAt = [&] (size_t offset) { return (size_t) (data[offset] | (data[offset + 1] << 8)); };
    const auto* stream = data + 4;
    const auto streamSize = size - 4;

    auto first = cutAt (0) % (streamSize + 1);
    auto second = cutAt (2) % (streamSize + 1);

    if (first > second)
        std::swap (first, second);

    const auto limits = limitsFor ((data[0] & 1) != 0);
    const auto whole = framesFromWhole (stream, streamSize, limits);

    Fuzz::require (framesFromPieces (stream, streamSize, { first, second, streamSize }, limits) == whole,
                   "the same stream gives the same frames however it is cut");
    Fuzz::require (framesRewritten (whole, limits) == whole, "a written frame reads back as itself");
    return 0;
}
