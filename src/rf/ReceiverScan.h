#pragma once

#include <functional>
#include <memory>

#include "platform/WorkerThread.h"
#include "rf/ReceiverDiscovery.h"

namespace Norvane
{

/** One receiver scan in flight: sweeps the networks of the given addresses
    on a worker of its own and hands the finds to the message thread.

    The worker shares the scan's state instead of borrowing the owner's, and
    the finds reach the owner only through a posted call that checks, on the
    message thread, that the scan was not cancelled. The owner cancels a
    scan it no longer wants (its destructor does) and may wait for it within
    a bound. Message thread only.
*/
class ReceiverScan final
{
public:
    using ResultHandler = std::function<void (const juce::Array<DiscoveredReceiver>&)>;

    /** A cancelled sweep ends within one probe; this covers it with room. */
    static constexpr int cancelWaitMs = 2000;

    /** Starts sweeping at once. */
    ReceiverScan (juce::StringArray addresses, int port, ResultHandler onResult,
                  ReceiverDiscovery::SweepLimits limits = {});

    /** Cancels and waits up to cancelWaitMs for the worker. */
    ~ReceiverScan();

    /** The finds will not be delivered; the sweep ends early. */
    void cancel();

    /** Waits until the worker has ended, at most that long after the cancel
        (or from now when not cancelled); true when it has. */
    bool waitUntilFinished (int timeoutMs);

    /** True once nothing more can come of the scan: its finds were handed
        over, or it was cancelled and its worker has ended. */
    bool isDone() const;

private:
    struct State
    {
        ScanCancelFlag cancel = std::make_shared<std::atomic<bool>> (false);
        ResultHandler onResult;   // message thread only
        bool delivered = false;   // message thread only
    };

    std::shared_ptr<State> state = std::make_shared<State>();
    WorkerThread worker { "ReceiverScan" };

    JUCE_DECLARE_NON_COPYABLE (ReceiverScan)
};

} // namespace Norvane
