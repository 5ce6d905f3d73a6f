/*
 * Runs a blocking GET through a JUCE WebInputStream, keeping at most maxBytes of the body, and
 * lets another thread end it through a Cancellation. The Cancellation's mutex orders cancel()
 * against setting and clearing the abort hook. fetchText sets the hook before connecting, clears
 * it once reading ends, then checks the flag again, so a cancel that arrives during the read
 * throws the body away.
 */
#include "platform/HttpFetcher.h"

namespace Norvane
{

void HttpFetcher::Cancellation::cancel()
{
    const std::lock_guard<std::mutex> guard (lock);
    cancelled = true;

    // The hook runs while the lock is held, so clearAbort() cannot return mid-abort; that keeps
    // the stream the hook captures by reference alive.
    if (abortFetch != nullptr)
        abortFetch();
}

bool HttpFetcher::Cancellation::isCancelled() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}

bool HttpFetcher::Cancellation::setAbort (std::function<void()> abort)
{
    const std::lock_guard<std::mutex> guard (lock);

    // A cancel that came before the fetch refuses the hook, and the caller returns before
    // connecting.
    if (cancelled)
        return false;

    abortFetch = std::move (abort);
    return true;
}

void HttpFetcher::Cancellation::clearAbort()
{
    const std::lock_guard<std::mutex> guard (lock);
    abortFetch = nullptr;
}

namespace
{
    class WebStreamFetcher final : public HttpFetcher
    {
    public:
        std::optional<juce::String> fetchText (const juce::URL& address,
                                               int connectTimeoutMs,
                                               int maxBytes,
                                               Cancellation& cancellation) override
        {
            juce::WebInputStream stream (address, false);
            stream.withConnectionTimeout (connectTimeoutMs);

            // From here on a cancel ends the stream's waits (curl's connect
            // and read loops look for it between steps of at most a second).
            if (! cancellation.setAbort ([&stream] { stream.cancel(); }))
                return std::nullopt;

            const auto body = readBody (stream, maxBytes);
            // Cleared before the stream leaves scope, so no later cancel reaches a destroyed
            // stream.
            cancellation.clearAbort();

            if (cancellation.isCancelled())
                return std::nullopt;

            return body;
        }

    private:
        static std::optional<juce::String> readBody (juce::WebInputStream& stream, int maxBytes)
        {
            if (! stream.connect (nullptr) || stream.isError())
                return std::nullopt;

            juce::MemoryOutputStream body;
            char buffer[4096];

            // E.g. maxBytes 10000 reads 4096, 4096, then 1808. A maxBytes of zero or less reads
            // nothing and gives empty text once connected.
            for (int remaining = maxBytes; remaining > 0 && ! stream.isExhausted();)
            {
                const auto got = stream.read (buffer, std::min (remaining, (int) sizeof (buffer)));

                // A failed or empty read ends the loop but keeps the bytes read so far.
                if (got <= 0)
                    break;

                body.write (buffer, (size_t) got);
                remaining -= got;
            }

            // Read the way JUCE reads a whole stream as text (a UTF-8 or
            // UTF-16 byte-order mark is honoured).
            return body.toString();
        }
    };
}

HttpFetcher& HttpFetcher::system() noexcept
{
    static WebStreamFetcher webStreams;
    return webStreams;
}

HttpFetcher& HttpFetcher::get() noexcept
{
    return Seam<HttpFetcher>::get (system());
}

} // namespace Norvane
