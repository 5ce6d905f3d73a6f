#pragma once

#include "platform/WorkerThread.h"

#include <functional>

namespace Norvane
{

/** Asks an audio server whether it answers before the message thread calls
    into it: a call into a stalled server holds its caller for as long as the
    server stays stalled.

    The probe runs on a worker. One that the server leaves hanging is neither
    killed nor doubled: the next question waits on it again instead of
    starting a second. It ends by itself once the server goes on or goes
    away, holding nothing but its own copy of the probe, so it may outlive
    this check, and neither the check's owner nor the program waits for it
    when it goes.

    Message thread.
*/
class AudioServerCheck final
{
public:
    /** Opens and closes a client of the server without starting one; returns
        once the server has answered or is found gone. Runs on the worker. */
    using Probe = std::function<void()>;

    /** An empty probe: there is no server to ask, and it always answers. */
    explicit AudioServerCheck (Probe serverProbe);

    /** True when a probe (the one still hanging from before, or else a new
        one) comes back within timeoutMs. */
    bool answersWithin (int timeoutMs);

    /** True while a probe has not come back. */
    bool isProbing() const { return ! worker.hasEnded(); }

private:
    Probe probe;
    WorkerThread worker { "AudioServerProbe" };

    JUCE_DECLARE_NON_COPYABLE (AudioServerCheck)
};

} // namespace Norvane
