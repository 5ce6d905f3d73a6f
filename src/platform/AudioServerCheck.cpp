#include "platform/AudioServerCheck.h"

namespace Norvane
{

AudioServerCheck::AudioServerCheck (Probe serverProbe)
    : probe (std::move (serverProbe))
{
}

bool AudioServerCheck::answersWithin (int timeoutMs)
{
    if (probe == nullptr)
        return true;

    // Without a thread to ask on, the caller asks the server itself, as it
    // would without a check.
    if (worker.hasEnded() && ! worker.start ([serverProbe = probe] (const WorkerThread::Control&) { serverProbe(); }))
        return true;

    return worker.waitForEnd (timeoutMs);
}

} // namespace Norvane
