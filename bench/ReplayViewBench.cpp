#include "audio/AudioEngine.h"
#include "audio/ReplayView.h"
#include "look/ThemeBroadcaster.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
    using namespace Norvane;

    /** An engine whose channel 0 holds a full five-minute history. */
    struct FullHistory
    {
        FullHistory()
        {
            engine.startReplay (0);

            constexpr int block = 4800;
            std::vector<float> samples (block);
            const float* inputs[] = { samples.data() };

            for (int done = 0; done < ReplaySlot::capacity; done += block)
            {
                for (int i = 0; i < block; ++i)
                    samples[(size_t) i] = 0.6f * std::sin ((float) (done + i) * 0.013f);

                engine.audioDeviceIOCallbackWithContext (inputs, 1, nullptr, 0, block, {});
            }
        }

        AudioEngine engine;
    };

    FullHistory& fullHistory()
    {
        static FullHistory history;
        return history;
    }

    /** What the replay window does once a second: copy the whole history and
        rebuild the peaks of a 1600-column waveform. */
    void BM_ReplayViewRefreshFullHistory (benchmark::State& state)
    {
        auto& history = fullHistory();
        ThemeBroadcaster theme;
        ReplayView view (&history.engine, &theme, 0, "VOX-LEAD");
        view.setSize (1600 + 24, 320);

        if (view.getRecordedSamples() != ReplaySlot::capacity || view.getPeaks().size() != 1600)
            state.SkipWithError ("the history is not full");

        for (auto _ : state)
        {
            view.refresh();
            benchmark::DoNotOptimize (view.getPeaks().data());
        }
    }
    BENCHMARK (BM_ReplayViewRefreshFullHistory)->Unit (benchmark::kMillisecond)->UseRealTime();

    /** The copy alone, to tell its share from the peaks'. */
    void BM_ReplayCopyFullHistory (benchmark::State& state)
    {
        auto& history = fullHistory();
        juce::AudioBuffer<float> buffer;

        for (auto _ : state)
            benchmark::DoNotOptimize (history.engine.copyReplay (0, buffer));
    }
    BENCHMARK (BM_ReplayCopyFullHistory)->Unit (benchmark::kMillisecond)->UseRealTime();
}
