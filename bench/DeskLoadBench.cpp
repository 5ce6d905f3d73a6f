// The whole desk in a real window in demo mode, for 30 s per view: how much of
// one core the message thread and its helpers use, and how often the window
// paints. Needs a display (run under xvfb-run); skipped without one.

#include <benchmark/benchmark.h>

#include "app/MainComponent.h"
#include "app/MainWindow.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"

#include <sys/resource.h>

namespace Norvane
{
namespace
{
    /** Sits on top of the desk without taking clicks; every paint pass that
        touches any part of the desk paints it too. */
    class PaintCounter final : public juce::Component
    {
    public:
        PaintCounter() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
             + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
    }

    void BM_DeskInDemoMode (benchmark::State& state)
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            state.SkipWithError ("no display: run under xvfb-run");
            return;
        }

        const auto viewMode = (int) state.range (0);
        const auto seconds = (int) state.range (1);

        AudioEngine engine;
        ThemeBroadcaster theme;
        auto* desk = new MainComponent (&engine, &theme);
        MainWindow window ("Norvane Tavix", desk);

        PaintCounter counter;
        desk->addAndMakeVisible (counter);
        counter.setBounds (desk->getLocalBounds());

        desk->setDemoMode (true);
        desk->setViewMode (viewMode);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

        for (auto _ : state)
        {
            counter.paints = 0;
            const auto cpuBefore = processCpuSeconds();
            const auto wallBefore = juce::Time::getMillisecondCounterHiRes();

            juce::MessageManager::getInstance()->runDispatchLoopUntil (seconds * 1000);

            const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
            state.counters["cpu_percent_of_one_core"] = 100.0 * (processCpuSeconds() - cpuBefore) / wallSeconds;
            state.counters["paints_per_second"] = counter.paints / wallSeconds;
        }

        desk->removeChildComponent (&counter);
        desk->setDemoMode (false);
    }

    BENCHMARK (BM_DeskInDemoMode)
        ->ArgNames ({ "view", "seconds" })
        ->Args ({ 0, 30 })->Args ({ 1, 30 })->Args ({ 2, 30 })
        ->Iterations (1)
        ->Unit (benchmark::kSecond);
}
}
