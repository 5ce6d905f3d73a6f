/*
 * Guards the phone channel with a generation counter under one mutex. select bumps the counter and
 * tells the desk; release and read act only for the holder of the latest generation.
 */
#include "phone/PhoneChannelOwnership.h"

namespace Norvane
{

int PhoneChannelOwnership::select (int channel, const ListenHook& onListenChannel)
{
    const std::lock_guard<std::mutex> guard (lock);
    const int generation = ++latest;

    if (onListenChannel)
        onListenChannel (channel);

    return generation;
}

void PhoneChannelOwnership::release (int generation, const ListenHook& onListenChannel)
{
    const std::lock_guard<std::mutex> guard (lock);

    // A stale generation does nothing, so an ending connection cannot clear a newer owner's
    // channel.
    if (generation == latest.load() && onListenChannel)
        onListenChannel (-1);
}

int PhoneChannelOwnership::read (int generation, const ReadHook& readAudio, float* dest, int maxSamples)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (generation != latest.load() || ! readAudio)
        return notOwner;

    return readAudio (dest, maxSamples);
}

void PhoneChannelOwnership::reset()
{
    const std::lock_guard<std::mutex> guard (lock);
    latest.store (0);
}

} // namespace Norvane
