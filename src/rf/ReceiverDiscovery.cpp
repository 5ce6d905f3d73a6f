/*
 * Finds receivers on /24 networks with short TCP probes. probeAxientModel connects to one dotted
 * IPv4 host, sends the probe and reads until MODEL appears, the line goes quiet, or a time, size
 * or cancel limit is hit; judgeProbeReply then turns the text into a model or empty.
 * scanSubnetForAxient shares one Sweep among a pool of threads that take hosts 1 to 254 from an
 * atomic counter. scanSubnetsForAxient runs one sweep per address and merges the finds by IP. One
 * cancel flag is checked by every loop.
 */
#include "rf/ReceiverDiscovery.h"

#include <vector>

#include "platform/UnicodeCharacters.h"
#include "platform/WorkerThread.h"
#include "rf/WireText.h"

namespace Norvane
{
namespace
{
    bool isCancelled (const ScanCancelFlag& cancel)
    {
        // A null flag is a scan that cannot be cancelled.
        return cancel != nullptr && cancel->load();
    }

    double nowMs()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }

    juce::String replyText (const juce::MemoryBlock& reply)
    {
        return decodeWireText (static_cast<const char*> (reply.getData()), reply.getSize());
    }

    /** One network's sweep, shared by the sweeping thread and its probes, so a
        probe that ends late still writes into something that exists. */
    struct Sweep
    {
        juce::String prefix;
        int port = 0;
        ScanCancelFlag cancel;

        std::atomic<int> nextHost { ReceiverDiscovery::firstHost };
        // Starts at the host count, 254, and drops once per probed host, so zero means every host
        // was probed.
        std::atomic<int> pending { ReceiverDiscovery::lastHost - ReceiverDiscovery::firstHost + 1 };

        juce::CriticalSection lock;
        juce::Array<DiscoveredReceiver> found;   // guarded by lock

        void probeHosts (const WorkerThread::Control& control)
        {
            // Stopping the pool drops the hosts no probe has taken yet.
            while (! control.shouldExit() && ! isCancelled (cancel))
            {
                // The post-increment hands each host number to exactly one thread; a number past
                // lastHost means none are left.
                const int host = nextHost++;

                if (host > ReceiverDiscovery::lastHost)
                    break;

                const auto address = prefix + juce::String (host);
                const auto model = probeAxientModel (address, port, cancel);

                if (model.isNotEmpty())
                {
                    // Probe threads add at the same time, and a late probe may add while the
                    // sweeping thread copies the list, so every access takes the lock.
                    const juce::ScopedLock sl (lock);
                    found.add ({ address, model });
                }

                // Only a finished probe counts down; a thread that leaves on stop or cancel leaves
                // the count above zero, and the waiting loop ends on its time or cancel check
                // instead.
                --pending;
            }
        }
    };
}

namespace ReceiverDiscovery
{
    juce::String networkPrefix (const juce::String& address)
    {
        const auto parts = juce::StringArray::fromTokens (address, ".", {});

        if (parts.size() != 4)
            return {};

        for (const auto& part : parts)
            if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
                return {};

        return parts[0] + "." + parts[1] + "." + parts[2] + ".";
    }

    bool endsModelWord (juce::juce_wchar c) noexcept
    {
        return juce::CharacterFunctions::isWhitespace (c) || UnicodeCharacters::isSpace (c)
            || UnicodeCharacters::isBlankLookalike (c);
    }

    /** The first word of a MODEL value, as the menu shows it beside the
        address: braces and whatever acts on the view or draws nothing are
        dropped, any blank ends it, and no run is long enough to push the
        address off the screen. */
    juce::String modelWord (const juce::String& value)
    {
        juce::String word;
        int length = 0;

        // Leading blanks are skipped; the first blank after a kept character ends the word, and at
        // most maxModelChars characters are kept.
        for (auto p = value.getCharPointer(); ! p.isEmpty() && length < maxModelChars; ++p)
        {
            const auto c = *p;

            if (endsModelWord (c))
            {
                if (length > 0)
                    break;

                continue;
            }

            // Dropped characters neither count toward the length nor end the word.
            if (c == '{' || c == '}' || isWireControlCharacter (c))
                continue;

            word += c;
            ++length;
        }

        return word;
    }

    juce::String judgeProbeReply (const juce::String& reply)
    {
        const bool namesModel = reply.containsIgnoreCase ("MODEL");

        // A reply counts as a receiver's only if it names MODEL or carries a "< REP" or "< SAMPLE"
        // message, in any case.
        if (! namesModel && ! reply.containsIgnoreCase ("< REP") && ! reply.containsIgnoreCase ("< SAMPLE"))
            return {};

        if (namesModel)
            if (const auto model = modelWord (reply.fromFirstOccurrenceOf ("MODEL", false, true)
                                                   .upToFirstOccurrenceOf (">", false, false));
                model.isNotEmpty())
                return model;

        // A receiver's reply that names no usable model still counts, under the fixed unnamed
        // model text.
        return unnamedModel;
    }
}

juce::String probeAxientModel (const juce::String& host, int port, const ScanCancelFlag& cancel)
{
    using namespace ReceiverDiscovery;

    // Non-dotted text is refused here, so connect never does a name lookup.
    if (networkPrefix (host).isEmpty() || isCancelled (cancel))
        return {};

    juce::StreamingSocket socket;

    if (! socket.connect (host, port, connectTimeoutMs))
        return {};

    const juce::String request (probeRequest);
    socket.write (request.toRawUTF8(), (int) request.getNumBytesAsUTF8());

    juce::MemoryBlock reply;
    char buffer[readChunkBytes];
    const auto started = nowMs();

    // These checks run before each read, so the reply can pass maxReplyChars by up to one chunk.
    while (nowMs() - started < readLimitMs && reply.getSize() < (size_t) maxReplyChars
           && socket.isConnected() && ! isCancelled (cancel))
    {
        if (socket.waitUntilReady (true, quietEndsMs) <= 0)
            break;

        const int received = socket.read (buffer, readChunkBytes, false);

        if (received <= 0)
            break;

        reply.append (buffer, (size_t) received);

        // The whole reply is decoded each time, so a MODEL split across two chunks is still found.
        if (replyText (reply).containsIgnoreCase ("MODEL"))
            break;
    }

    socket.close();

    return judgeProbeReply (replyText (reply));
}

juce::Array<DiscoveredReceiver> scanSubnetForAxient (const juce::String& address, int port,
                                                     const ScanCancelFlag& cancel,
                                                     ReceiverDiscovery::SweepLimits limits)
{
    using namespace ReceiverDiscovery;

    const auto prefix = networkPrefix (address);

    if (prefix.isEmpty() || isCancelled (cancel))
        return {};

    // Each thread's closure holds its own reference, so the Sweep lives until the last probe's
    // closure goes, even after this function returns.
    auto sweep = std::make_shared<Sweep>();
    sweep->prefix = prefix;
    sweep->port = port;
    sweep->cancel = cancel;

    std::vector<std::unique_ptr<WorkerThread>> pool;

    // At least one thread, even when probeThreads is zero or negative.
    for (int i = 0; i < juce::jmax (1, limits.probeThreads); ++i)
    {
        auto& thread = *pool.emplace_back (std::make_unique<WorkerThread> ("Pool"));
        thread.start ([sweep] (const WorkerThread::Control& control) { sweep->probeHosts (control); });
    }

    const auto started = nowMs();

    while (sweep->pending.load() > 0 && nowMs() - started < limits.sweepLimitMs && ! isCancelled (cancel))
        juce::Thread::sleep (50);

    // Stop is asked of every thread before any wait, so the waits overlap instead of adding up.
    for (auto& thread : pool)
        thread->requestStop();

    // A probe is bounded well within this; should one still run, it is left
    // to end on the shared sweep and its find is not reported.
    for (auto& thread : pool)
        thread->waitForStop (limits.lastProbesMs);

    const juce::ScopedLock sl (sweep->lock);
    return sweep->found;
}

juce::Array<DiscoveredReceiver> scanSubnetsForAxient (const juce::StringArray& addresses, int port,
                                                      const ScanCancelFlag& cancel,
                                                      ReceiverDiscovery::SweepLimits limits)
{
    juce::Array<DiscoveredReceiver> merged;

    for (const auto& address : addresses)
    {
        if (isCancelled (cancel))
            break;

        for (const auto& find : scanSubnetForAxient (address, port, cancel, limits))
        {
            // A linear search by IP keeps the first find of each address; two local addresses on
            // the same /24 give each receiver once.
            const bool known = std::any_of (merged.begin(), merged.end(),
                                            [&] (const DiscoveredReceiver& r) { return r.ip == find.ip; });

            if (! known)
                merged.add (find);
        }
    }

    return merged;
}

} // namespace Norvane
