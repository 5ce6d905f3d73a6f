#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>
#include <optional>

#include "platform/Seam.h"

namespace Norvane
{

/** Fetches a small document from a web address. The real fetcher goes through
    JUCE's web streams (curl here: HTTPS with the system's certificates, the
    user's proxy settings); tests put a stand-in in place that sends the same
    request to a loopback server of their own.
*/
class HttpFetcher
{
public:
    /** Lets another thread end a fetch early. */
    class Cancellation final
    {
    public:
        /** Ends the fetch it is attached to, at once or when it starts; stays
            cancelled. Any thread. */
        void cancel();

        bool isCancelled() const;

        /** For fetchers: abort runs when cancel() comes (at once, returning
            false, when it came already) until clearAbort(). abort runs under
            this object's lock, so what it touches lives until clearAbort()
            has returned. */
        bool setAbort (std::function<void()> abort);
        void clearAbort();

    private:
        mutable std::mutex lock;
        bool cancelled = false;
        std::function<void()> abortFetch;
    };

    virtual ~HttpFetcher() = default;

    /** A GET of the address: the body as text, at most maxBytes of it, or
        nothing when no stream opened (no answer, a failed connection or
        handshake, a cancel before the answer). The HTTP status is not looked
        at. Blocks the calling thread, which must not be the message thread. */
    virtual std::optional<juce::String> fetchText (const juce::URL& address,
                                                   int connectTimeoutMs,
                                                   int maxBytes,
                                                   Cancellation& cancellation) = 0;

    static HttpFetcher& get() noexcept;

    /** The real fetcher, also while a stand-in is in place. */
    static HttpFetcher& system() noexcept;

    using ScopedOverride = Seam<HttpFetcher>::ScopedOverride;
};

} // namespace Norvane
