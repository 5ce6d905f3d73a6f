#pragma once

namespace Norvane::Testing
{

/** Counts heap allocations and mutex locks made on the calling thread while
    armed. Linking this replaces the global allocation functions of the test
    executable; unarmed (and on every other thread) they only forward. */
class AudioRealtimeProbe final
{
public:
    AudioRealtimeProbe();
    ~AudioRealtimeProbe();

    int allocations() const noexcept;
    int locks() const noexcept;

    AudioRealtimeProbe (const AudioRealtimeProbe&) = delete;
    AudioRealtimeProbe& operator= (const AudioRealtimeProbe&) = delete;
};

} // namespace Norvane::Testing
