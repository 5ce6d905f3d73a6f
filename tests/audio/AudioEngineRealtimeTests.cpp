/*
 * Checks that the engine's input callback stays realtime-safe under a busy setup, and that the
 * probe used for the check really counts heap allocations and mutex locks. A first pass warms the
 * engine so that one-time setup is not counted. Only the second pass runs under the probe.
 */
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "support/AudioRealtimeProbe.h"
#include "support/AudioTestBlock.h"

namespace Norvane
{
namespace
{
TEST (AudioEngineRealtime, TheInputCallbackNeitherAllocatesNorLocks)
{
    // High crackle sensitivity, 96 kHz, listen and phone channels, and eight running replays turn
    // on as many paths of the callback as possible.
    AudioEngine engine;
    engine.crackleSensitivity = CrackleSensitivity::high;
    engine.sampleRate = 96000.0;
    engine.setListenChannel (3);
    engine.setPhoneChannel (4);

    for (int ch = 0; ch < 8; ++ch)
        ASSERT_TRUE (engine.startReplay (ch * 8));

    Testing::AudioTestBlock block (64, 256);

    for (int ch = 0; ch < 64; ++ch)
        block.generate (ch, [ch] (int i) { return (i + ch) % 97 == 0 ? 0.9f : 0.001f * (float) (i % 7); });

    block.runThrough (engine);   // anything done once is done

    Testing::AudioRealtimeProbe probe;
    block.runThrough (engine);
    EXPECT_EQ (probe.allocations(), 0);
    EXPECT_EQ (probe.locks(), 0);
}

TEST (AudioEngineRealtime, TheProbeSeesWhatItShouldSee)
{
    Testing::AudioRealtimeProbe probe;
    auto allocated = std::make_unique<int> (3);
    std::mutex mutex;
    mutex.lock();
    mutex.unlock();

    // Expects exactly one allocation for make_unique and one lock for the mutex, so a zero in the
    // first test means the probe saw nothing, not that it was blind.
    EXPECT_EQ (probe.allocations(), 1);
    EXPECT_EQ (probe.locks(), 1);
}

} // namespace
} // namespace Norvane
