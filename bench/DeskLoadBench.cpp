// The whole desk in a real window in demo mode, for 30 s per view: how much of
// one core the message thread and its helpers use, and how often the window
// paints. Needs a display (run under xvfb-run); skipped without one.
//
// Reading the desk's own files at the largest shapes they may take (and one
// far beyond them, refused): each is read on the message thread at start or
// at a SETUP click, so each must stay well under 100 ms.

#include <benchmark/benchmark.h>

#include "app/DeskFileText.h"
#include "app/DeskSettings.h"
#include "app/MainComponent.h"
#include "app/MainWindow.h"
#include "app/MeterPresets.h"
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

    //==============================================================================
    juce::String numberedMembers (int count)
    {
        juce::StringArray members;

        for (int i = 0; i < count; ++i)
            members.add ("\"k" + juce::String (i) + "\":0");

        return members.joinIntoString (",");
    }

    /** The largest string that keeps the file within the desk's bound. */
    juce::String longString (int around)
    {
        return juce::String::repeatedString ("x", (int) DeskFileText::maxBytes - around);
    }

    juce::String settingsText (int shape)
    {
        switch (shape)
        {
            case 0:  return "{" + numberedMembers (DeskSettings::maxMembers) + "}";
            case 1:  return "{\"prep\": \"" + longString (16) + "\"}";
            default: return "{" + numberedMembers (320000) + "}";   // far beyond the cap, refused
        }
    }

    juce::String presetsText (int shape)
    {
        switch (shape)
        {
            case 0:  return "[{" + numberedMembers (MeterPresets::maxMembers) + "}]";
            case 1:
            {
                juce::Array<juce::var> list;

                for (int i = 0; i < MeterPresets::maxPresets; ++i)
                    list.add (MeterPresets::makePreset ("Preset " + juce::String (i), {}, {}, 1));

                return MeterPresets::toText (list);
            }
            case 2:  return "[{\"labels\": \"" + longString (16) + "\"}]";
            default: return "[" + juce::String::repeatedString ("0,", 2097142) + "0]";   // far beyond the cap, refused
        }
    }

    /** Reads the file as the desk does, from disk, and parses it. */
    void BM_DeskFileLoad (benchmark::State& state)
    {
        const bool presets = state.range (0) == 1;
        const auto text = presets ? presetsText ((int) state.range (1)) : settingsText ((int) state.range (1));

        juce::TemporaryFile file;
        file.getFile().replaceWithText (text);
        state.counters["bytes"] = (double) file.getFile().getSize();

        if (file.getFile().getSize() > DeskFileText::maxBytes)
        {
            state.SkipWithError ("the file is beyond the desk's bound");
            return;
        }

        for (auto _ : state)
        {
            const auto contents = DeskFileText::load (file.getFile());
            bool accepted = false;

            if (presets)
            {
                accepted = MeterPresets::parse (contents.text).has_value();
            }
            else
            {
                DeskSettings settings;
                accepted = settings.applyJsonText (contents.text);
            }

            state.counters["accepted"] = accepted ? 1 : 0;
            benchmark::DoNotOptimize (accepted);
        }
    }

    // file 0 settings: 0 the member cap, 1 one 4 MB string, 2 320,000 members;
    // file 1 presets:  0 the member cap, 1 every preset allowed, 2 one 4 MB
    //                  string, 3 two million entries.
    BENCHMARK (BM_DeskFileLoad)
        ->ArgNames ({ "file", "shape" })
        ->Args ({ 0, 0 })->Args ({ 0, 1 })->Args ({ 0, 2 })
        ->Args ({ 1, 0 })->Args ({ 1, 1 })->Args ({ 1, 2 })->Args ({ 1, 3 })
        ->Unit (benchmark::kMillisecond);
}
}
