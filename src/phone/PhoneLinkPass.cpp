#include "phone/PhoneLinkPass.h"

namespace Norvane
{

PhoneLinkPass::PhoneLinkPass (Link& linkToUse, PhoneLinkRoom::Rules rules) noexcept
    : link (linkToUse), linkRoom (rules)
{
}

bool PhoneLinkPass::hasRoom (bool roomAllows)
{
    // A full socket buffer is the network's limit as much as the room is.
    if (roomAllows && link.isWritable())
        return true;

    foundNoRoom = true;
    return false;
}

bool PhoneLinkPass::takeStateTurn()
{
    const auto now = link.nowMs();

    if (stateSent && now - lastStateMs < stateIntervalMs)
        return false;

    if (! hasRoom (linkRoom.mayQueueState (link.queuedBytes())))
        return false;

    stateSent = true;
    lastStateMs = now;
    return true;
}

bool PhoneLinkPass::mayQueueChat()
{
    return linkRoom.mayQueueChat (link.queuedBytes()) && link.isWritable();
}

bool PhoneLinkPass::mayQueueAudio (size_t frameBytes)
{
    return hasRoom (linkRoom.mayQueueAudio (link.queuedBytes(), frameBytes));
}

void PhoneLinkPass::endPass()
{
    const auto now = link.nowMs();
    queuedAtEnd = link.queuedBytes();

    // The smallest round trip hardly changes: asking the kernel every pass
    // would cost an idle link more than the rest of its pass.
    if (now >= nextRoundTripReadMs)
    {
        roundTripMs = link.minRoundTripMs();
        nextRoundTripReadMs = now + roundTripReadIntervalMs;
    }

    linkRoom.observe (now, bytesWritten, queuedAtEnd, roundTripMs, foundNoRoom);
    foundNoRoom = false;
}

} // namespace Norvane
