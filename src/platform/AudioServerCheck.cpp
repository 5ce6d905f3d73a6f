#include "platform/AudioServerCheck.h"

namespace Norvane
{

AudioServerCheck::AudioServerCheck (Probe serverProbe)
    : probe (std::move (serverProbe))
{
}

AudioServerCheck::Reply AudioServerCheck::ask (int timeoutMs)
{
    if (probe == nullptr)
        return Reply::answered;

    if (worker.hasEnded())
    {
        auto asked = std::make_shared<std::atomic<bool>> (false);

        // Without a thread to ask on, the caller asks the server itself, as it
        // would without a check.
        if (! worker.start ([serverProbe = probe, asked] (const WorkerThread::Control&) { asked->store (serverProbe()); }))
            return Reply::answered;

        newestAsked = std::move (asked);
    }

    if (! worker.waitForEnd (timeoutMs))
        return Reply::silent;

    return newestAsked->load() ? Reply::answered : Reply::cannotAsk;
}

} // namespace Norvane
