/*
 * Runs each update check on a thread of its own. A Worker fetches the document with a cancellation
 * handle, evaluates it, and hands the outcome to its Delivery on that same thread. UpdateChecks
 * keeps the workers, drops ended ones whenever a new check starts, and on destruction cancels
 * every worker before any of them is joined.
 */
#include "app/UpdateChecks.h"

#include "platform/HttpFetcher.h"

namespace Norvane
{

class UpdateChecks::Worker final : private juce::Thread
{
public:
    Worker (const juce::URL& documentAddress, const juce::String& installed, Delivery deliverOutcome)
        : juce::Thread ("UpdateCheck"),
          address (documentAddress),
          installedVersion (installed),
          deliver (std::move (deliverOutcome))
    {
        // The thread is started in the constructor body, after every member is initialised, so
        // run() never sees half-built members.
        startThread();
    }

    ~Worker() override
    {
        cancel();

        // Bounded: the cancel ends the fetch within its step.
        waitForThreadToExit (-1);
    }

    void cancel()
    {
        signalThreadShouldExit();
        // Both are set: the thread flag stops delivery after the fetch, and the cancellation cuts
        // the fetch itself short.
        cancellation.cancel();
    }

    bool hasEnded() const { return ! isThreadRunning(); }

private:
    void run() override
    {
        const auto body = HttpFetcher::get().fetchText (address,
                                                        UpdateCheck::connectTimeoutMs,
                                                        UpdateCheck::maxDocumentBytes,
                                                        cancellation);

        // A check cancelled while its fetch ran is dropped, so its Delivery is never called.
        if (threadShouldExit())
            return;

        deliver (UpdateCheck::evaluate (body, installedVersion));
    }

    const juce::URL address;
    const juce::String installedVersion;
    const Delivery deliver;
    HttpFetcher::Cancellation cancellation;
};

UpdateChecks::UpdateChecks() = default;

UpdateChecks::~UpdateChecks()
{
    // All cancels first, so the workers wind down side by side.
    for (auto& worker : workers)
        worker->cancel();

    workers.clear();
}

void UpdateChecks::start (const juce::URL& address, const juce::String& installedVersion, Delivery deliver)
{
    // Ended workers are removed here, and only here, so their destructors join threads that have
    // already finished and do not block.
    workers.erase (std::remove_if (workers.begin(), workers.end(), [] (const auto& w) { return w->hasEnded(); }),
                   workers.end());

    workers.push_back (std::make_unique<Worker> (address, installedVersion, std::move (deliver)));
}

int UpdateChecks::getNumRunning() const
{
    return (int) std::count_if (workers.begin(), workers.end(), [] (const auto& w) { return ! w->hasEnded(); });
}

} // namespace Norvane
