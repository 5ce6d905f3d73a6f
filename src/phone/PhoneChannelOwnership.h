#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace Norvane
{

/** The single phone channel and the phone ring behind it belong to the
    connection that selected last. Selecting (generation and hook), releasing
    and reading all happen under one lock, so
      - two phones selecting at once never leave the engine on a channel
        nobody owns,
      - a connection that ends never releases a channel another phone has
        just taken,
      - the ring keeps a single reader across a hand-over (a former owner's
        read cannot overlap the new owner's drain).
    Connection threads call everything here; the hooks run under the lock and
    must be quick (they are: an atomic store and a ring copy). */
class PhoneChannelOwnership final
{
public:
    using ListenHook = std::function<void (int)>;
    using ReadHook = std::function<int (float*, int)>;

    static constexpr int notOwner = -1;

    /** Takes the channel (or -1 for none) for a new generation and tells the
        desk; returns that generation, the caller's token of ownership. */
    int select (int channel, const ListenHook& onListenChannel);

    /** Gives the channel back (-1 to the desk) if the generation is still the
        latest; otherwise someone else owns it and nothing happens. */
    void release (int generation, const ListenHook& onListenChannel);

    /** Reads phone audio if the generation is still the latest, else returns
        notOwner without touching the ring. */
    int read (int generation, const ReadHook& readAudio, float* dest, int maxSamples);

    bool isLatest (int generation) const noexcept { return generation == latest.load(); }
    int latestGeneration() const noexcept { return latest.load(); }

    /** Back to generation 0 (a new server run, with no connection left). */
    void reset();

private:
    std::mutex lock;
    std::atomic<int> latest { 0 };
};

} // namespace Norvane
