#include "rf/RawReceiverLog.h"
#include "rf/RfSourceSet.h"
#include "rf/ShureAxientClient.h"
#include "support/FakeAxientReceiver.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
    using namespace Norvane;

    constexpr int receivers = 4;

    bool allLogged (const RfSourceSet& set, int lines, const juce::String& run)
    {
        const auto log = set.rawLog();
        int found = 0;

        for (const auto& line : log)
            if (line.contains (run))
                ++found;

        return found >= receivers * lines;
    }

    /** Opening "Show raw receiver log..." as the desk does (the set's text
        into a fresh 640 x 480 editor) over four Axient clients, each of
        which has logged `lines` frames from its receiver whose bodies are
        runs of `chars` characters without a blank. */
    void openRawLog (benchmark::State& state)
    {
        const auto lines = (int) state.range (0);
        const auto chars = (size_t) state.range (1);

        std::string frames;
        for (int i = 0; i < lines; ++i)
            frames.append (1, '<').append (chars, 'x').append (1, '>');

        std::vector<std::unique_ptr<Testing::FakeAxientReceiver>> fakes;
        RfSourceSet set;

        for (int i = 0; i < receivers; ++i)
        {
            auto& fake = *fakes.emplace_back (std::make_unique<Testing::FakeAxientReceiver> ("127.0.0." + juce::String (81 + i)));
            // Once: the later polls get nothing, so the logs hold still.
            fake.setDump ([frames, sent = false]() mutable { return std::exchange (sent, true) ? std::string() : frames; });
            set.addSource (std::make_unique<ShureAxientClient> (fake.getAddress(), 4, fake.getPort()));
        }

        set.startAll();

        const juce::String run ("xxxxxxxxxxxxxxxx");
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000;

        while (! allLogged (set, juce::jmin (lines, 195), run) && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::Thread::sleep (20);

        if (! allLogged (set, juce::jmin (lines, 195), run))
            state.SkipWithError ("the receivers' frames did not all arrive");

        size_t shownBytes = 0;

        for (auto _ : state)
        {
            auto view = RawReceiverLog::makeView (set);
            shownBytes = view->getText().getNumBytesAsUTF8();
            benchmark::DoNotOptimize (view.get());
        }

        set.stopAll();
        set.clear();

        state.counters["shown_KB"] = (double) shownBytes / 1024.0;
        state.SetLabel ("4 receivers, " + std::to_string (lines) + " lines of " + std::to_string (chars) + " characters each");
    }

    BENCHMARK (openRawLog)->Name ("RfRawLog/open")->ArgNames ({ "lines", "chars" })->Args ({ 200, 8000 })
        ->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
}
