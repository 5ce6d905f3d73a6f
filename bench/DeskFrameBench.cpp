#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "grid/ChannelCell.h"
#include "look/ThemeBroadcaster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <vector>

namespace
{
    using namespace Norvane;

    constexpr std::array<const char*, 3> styleNames { "Classic", "Modern", "Rack" };

    /** A live-looking desk: every channel at its own level (some hot, one
        clipping), optionally with fresh telemetry and a full trend on every cell. */
    struct BusyDesk
    {
        BusyDesk (int style, bool withRf)
        {
            theme.meterStyle = style;
            desk.setSize (1600, 1000);

            for (int ch = 0; ch < 64; ++ch)
            {
                auto& meter = engine.meters[(size_t) ch];
                const auto peak = -50.0f + (float) ((ch * 7) % 52);
                meter.peakDb = peak;
                meter.rmsDb = peak - 9.0f;
                meter.holdDb = peak + 2.0f;
                meter.clipping = ch == 13;

                auto& cell = *desk.getCell (ch);
                for (int step = 1; step <= 30; ++step)
                    cell.stepBallistics (200.0 * step);

                cell.prep = ch % 4;
                cell.colour = ch % 5 == 0 ? 0xff2bbfb0u : 0u;

                if (withRf)
                {
                    for (int point = 0; point < RfTrendHistory::capacity; ++point)
                        cell.history.offer (telemetryFor (ch, point), 2500 * (point + 1));

                    cell.rf = telemetryFor (ch, 0);
                    cell.hasRf = true;
                }
            }

            desk.listenToChannel (22);
        }

        static RfChannelTelemetry telemetryFor (int ch, int point)
        {
            RfChannelTelemetry t;
            t.txPresent = ch % 9 != 0;
            t.txModel = "AD2";
            t.frequencyMHz = 470.0 + ch * 0.525;
            t.batteryBars = (ch + point / 8) % 6;
            t.batteryMinutes = 15 + ch * 3;
            t.batteryHealth = 90;
            t.batteryType = "LION";
            t.rssiDbm = -70.0f - (float) (ch % 30);
            t.rfBars = (ch + point) % 6;
            t.rfLevelA = 20 + ch;
            t.rfLevelB = 10 + ch;
            t.rfLedsA = (ch * 3 + point) & 31;
            t.rfLedsB = (ch * 5) & 31;
            t.quality = ch % 6;
            t.antenna = ch % 4;
            t.interference = ch % 17 == 0;
            t.encrypted = true;
            return t;
        }

        AudioEngine engine;
        ThemeBroadcaster theme;
        MainComponent desk { &engine, &theme };
    };

    /** The CPU time this thread has used, in ms: on a machine shared with
        other work, a frame's own cost without the time it waited for a core. */
    double threadCpuMs()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
    }

    struct FrameTime
    {
        double wallMs, cpuMs;
    };

    /** One paint of the whole desk into `frame`. */
    FrameTime timedPaint (BusyDesk& busy, juce::Image& frame)
    {
        const auto cpuStart = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        {
            juce::Graphics g (frame);
            g.reduceClipRegion (busy.desk.getLocalBounds());
            busy.desk.paintEntireComponent (g, true);
        }
        return { std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count(),
                 threadCpuMs() - cpuStart };
    }

    /** Median and 95th percentile of the frames' wall time, and the median of their CPU time. */
    void reportFrames (benchmark::State& state, const std::vector<FrameTime>& frames)
    {
        const auto percentile = [] (std::vector<double> values, double fraction)
        {
            std::sort (values.begin(), values.end());
            return values[(size_t) (fraction * (double) (values.size() - 1))];
        };

        std::vector<double> wall, cpu;
        for (const auto& frame : frames)
        {
            wall.push_back (frame.wallMs);
            cpu.push_back (frame.cpuMs);
        }

        state.counters["median_ms"] = percentile (wall, 0.5);
        state.counters["p95_ms"] = percentile (wall, 0.95);
        state.counters["median_cpu_ms"] = percentile (cpu, 0.5);
    }

    /** Paints the whole desk offscreen once per iteration, timing each frame,
        and reports its medians and 95th percentile in ms. A few frames go
        first untimed: the process's first paint (fonts, glyphs) and the
        frames that keep the cells' images belong to no steady frame. */
    void paintFrames (benchmark::State& state, BusyDesk& busy)
    {
        juce::Image frame (juce::Image::ARGB, busy.desk.getWidth(), busy.desk.getHeight(), true);
        std::vector<FrameTime> frames;

        for (int warmUp = 0; warmUp < 3; ++warmUp)
            timedPaint (busy, frame);

        for (auto _ : state)
            frames.push_back (timedPaint (busy, frame));

        reportFrames (state, frames);
    }

    void gridFrame (benchmark::State& state)
    {
        const auto style = (int) state.range (0);
        const auto withRf = state.range (1) != 0;
        BusyDesk busy (style, withRf);

        paintFrames (state, busy);
        state.SetLabel (std::string ("64 CH ") + styleNames[(size_t) style] + (withRf ? " with RF" : " no RF"));
    }

    BENCHMARK (gridFrame)
        ->Name ("DeskFrame/grid")
        ->ArgNames ({ "style", "rf" })
        ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } })
        ->Unit (benchmark::kMillisecond);

    /** The first frame after every cell changed its size, as on each step of
        a window resize or after a style, theme or view change: each frame at
        a desk width no kept image matches. The width steps by 8 px (one pixel
        of every cell's width; one pixel of the desk may leave every cell as it
        was) and cycles through more widths than a cell keeps images for,
        around 1600 so that the frames cover as many pixels as the grid's. */
    void coldFrame (benchmark::State& state)
    {
        const auto style = (int) state.range (0);
        const auto withRf = state.range (1) != 0;
        BusyDesk busy (style, withRf);

        constexpr int steps = 64, step = 8, firstWidth = 1600 - steps / 2 * step;
        juce::Image frame (juce::Image::ARGB, firstWidth + steps * step, busy.desk.getHeight(), true);
        std::vector<FrameTime> frames;

        // Fonts and glyphs warm at a width outside the cycle.
        busy.desk.setSize (firstWidth - step, busy.desk.getHeight());
        timedPaint (busy, frame);

        int index = 0;

        for (auto _ : state)
        {
            busy.desk.setSize (firstWidth + (index++ % steps) * step, busy.desk.getHeight());
            frames.push_back (timedPaint (busy, frame));
        }

        reportFrames (state, frames);
        state.SetLabel (std::string ("64 CH ") + styleNames[(size_t) style] + (withRf ? " with RF" : " no RF") + ", every cell resized");
    }

    BENCHMARK (coldFrame)
        ->Name ("DeskFrame/cold")
        ->ArgNames ({ "style", "rf" })
        ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } })
        ->Unit (benchmark::kMillisecond);

    void pageFrame (benchmark::State& state)
    {
        BusyDesk busy (MeterStyle::rack, true);
        busy.desk.setViewMode (1);

        paintFrames (state, busy);
        state.SetLabel ("8 CH Rack with RF");
    }

    BENCHMARK (pageFrame)->Name ("DeskFrame/page")->Unit (benchmark::kMillisecond);

    void soloFrame (benchmark::State& state)
    {
        const auto style = (int) state.range (0);
        BusyDesk busy (style, true);
        busy.desk.soloChannel (22);

        paintFrames (state, busy);
        state.SetLabel (std::string ("SOLO with trend ") + styleNames[(size_t) style]);
    }

    BENCHMARK (soloFrame)->Name ("DeskFrame/solo")->ArgName ("style")->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
}
