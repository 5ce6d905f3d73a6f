#pragma once

#include "platform/WorkerThread.h"

#include <atomic>
#include <functional>
#include <memory>

namespace Norvane
{

/** Asks an audio server whether it answers before the message thread calls
    into it: a call into a stalled server holds its caller for as long as the
    server stays stalled.

    The probe runs on a worker. One that the server leaves hanging is neither
    killed nor doubled: the next question waits on it again instead of
    starting a second. It ends by itself once the server goes on or goes
    away, or once the probe gives up waiting, holding nothing but its own
    copy of the probe, so it may outlive this check, and neither the check's
    owner nor the program waits for it when it goes.

    Message thread.
*/
class AudioServerCheck final
{
public:
    enum class Reply
    {
        answered,   ///< the server answered, or is gone and says so at once
        silent,     ///< no answer within the time given
        cannotAsk   ///< the probe could not ask: the server's state is unknown
    };

    /** Opens a client of the server without starting one and says how the
        server answered: `answered` once it has answered or is found gone,
        `silent` when the probe gave up waiting, `cannotAsk` at once when it
        cannot ask at all. Runs on the worker. */
    using Probe = std::function<Reply()>;

    /** An empty probe: there is no server to ask, and it always answers. */
    explicit AudioServerCheck (Probe serverProbe);

    /** How the probe (the one still hanging from before, or else a new one)
        comes back within timeoutMs. Only `answered` makes a call into the
        server safe. */
    Reply ask (int timeoutMs);

    /** True while a probe has not come back. */
    bool isProbing() const { return ! worker.hasEnded(); }

private:
    Probe probe;
    WorkerThread worker { "AudioServerProbe" };

    // What the newest probe found; shared with its worker, which may outlive
    // this check.
    std::shared_ptr<std::atomic<Reply>> newestReply;

    JUCE_DECLARE_NON_COPYABLE (AudioServerCheck)
};

} // namespace Norvane
