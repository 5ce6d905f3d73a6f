/*
 * Runs one scan on its own worker and posts the finds to the message thread. The worker and the
 * posted call hold only the shared State, never the ReceiverScan, so either may outlive it.
 */
#include "rf/ReceiverScan.h"

#include "platform/DelayedCalls.h"

namespace Norvane
{

ReceiverScan::ReceiverScan (juce::StringArray addresses, int port, ResultHandler onResult,
                            ReceiverDiscovery::SweepLimits limits)
{
    state->onResult = std::move (onResult);

    worker.start ([shared = state, addresses = std::move (addresses), port, limits] (const WorkerThread::Control&)
    {
        auto finds = scanSubnetsForAxient (addresses, port, shared->cancel, limits);

        // A scan cancelled during the sweep posts nothing.
        if (shared->cancel->load())
            return;

        DelayedCalls::get().callAsync ([shared, finds = std::move (finds)]
        {
            // Checked here, on the message thread, where cancel() runs too.
            if (shared->cancel->load())
                return;

            // Set even when there is no handler, so isDone turns true once the finds have been
            // handed over.
            shared->delivered = true;

            if (shared->onResult != nullptr)
                shared->onResult (finds);
        });
    });
}

ReceiverScan::~ReceiverScan()
{
    cancel();
    waitUntilFinished (cancelWaitMs);
}

void ReceiverScan::cancel()
{
    state->cancel->store (true);
    // A call already posted then finds no handler, on top of its own cancel check.
    state->onResult = nullptr;
    worker.requestStop();
}

bool ReceiverScan::isDone() const
{
    return state->delivered || (state->cancel->load() && worker.hasEnded());
}

bool ReceiverScan::waitUntilFinished (int timeoutMs)
{
    return worker.waitForStop (timeoutMs);
}

} // namespace Norvane
