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
        auto reply = std::make_shared<std::atomic<Reply>> (Reply::silent);

        // Without a thread to ask on, the caller asks the server itself, as it
        // would without a check.
        if (! worker.start ([serverProbe = probe, reply] (const WorkerThread::Control&) { reply->store (serverProbe()); }))
            return Reply::answered;

        newestReply = std::move (reply);
    }

    if (! worker.waitForEnd (timeoutMs))
        return Reply::silent;

    return newestReply->load();
}

} // namespace Norvane
