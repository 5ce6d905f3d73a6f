#include "rf/RawReceiverLog.h"
#include "rf/RfSourceSet.h"
#include "rf/ShureAxientClient.h"
#include "support/FakeAxientReceiver.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <array>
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

    /** A raw log as ordinary receivers fill it: metering and parameter
        lines under each heading, up to the window's whole 128 KB. */
    juce::String fullOrdinaryLog()
    {
        juce::StringArray lines;
        size_t bytes = 0;

        for (int i = 0; bytes < RawReceiverLog::maxTextBytes - 100; ++i)
        {
            const auto line = i % 210 == 0
                ? juce::String ("== Shure Axient Digital  AD4Q @ 192.168.1.") + juce::String (50 + i / 210) + "   [CONNECTED] =="
                : "9:05:" + juce::String (i % 60).paddedLeft ('0', 2) + "  << < SAMPLE " + juce::String (1 + i % 4)
                      + " ALL 4 0 0 -23 AX 31 054 7 012 >";
            lines.add (line);
            bytes += line.getNumBytesAsUTF8() + 1;
        }

        return lines.joinIntoString ("\n");
    }

    juce::Image paintInto (juce::Component& view)
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        return image;
    }

    /** What a user does with the full log open: a click into it, select-all,
        a wheel step and the paint that follows, with the selection over the
        whole window; and copying everything. Each is one frame's work at
        most (30 ms); copying costs no more than opening. */
    void useFullRawLog (benchmark::State& state)
    {
        const auto text = fullOrdinaryLog();
        auto view = RawReceiverLog::makeView (text);
        const auto step = (int) state.range (0);
        const juce::MouseWheelDetails wheel { 0.0f, -0.2f, false, false, false };

        for (auto _ : state)
        {
            switch (step)
            {
                case 0: benchmark::DoNotOptimize (RawReceiverLog::makeView (text)); break;
                case 1: view->mouseDown (Testing::makeMouseEvent (*view, { 100.0f, 200.0f })); break;
                case 2: view->keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)); paintInto (*view); break;
                case 3: view->mouseWheelMove (Testing::makeMouseEvent (*view, { 100.0f, 200.0f }), wheel); paintInto (*view); break;
                default: view->selectAll(); benchmark::DoNotOptimize (view->getSelectedText()); break;
            }

            if (step == 3 && view->getFirstVisibleLine() + 40 > view->getNumLines())
                view->keyPressed (juce::KeyPress (juce::KeyPress::homeKey));
        }

        state.counters["text_KB"] = (double) text.getNumBytesAsUTF8() / 1024.0;
        state.SetLabel (std::array<const char*, 5> { "open", "click", "select all + paint", "wheel + paint, all selected", "copy all" }[(size_t) step]);
    }

    BENCHMARK (useFullRawLog)->Name ("RfRawLog/full")->ArgName ("step")->DenseRange (0, 4)
        ->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);

    /** The same log in the framework's text editor without word wrap, the
        form this view replaced: select-all and the paint after it. */
    void textEditorSelectAll (benchmark::State& state)
    {
        const auto text = fullOrdinaryLog();

        for (auto _ : state)
        {
            juce::TextEditor editor;
            editor.setMultiLine (true, false);
            editor.setReadOnly (true);
            editor.setSize (640, 480);
            editor.setText (text, juce::dontSendNotification);
            editor.selectAll();
            paintInto (editor);
        }
    }

    BENCHMARK (textEditorSelectAll)->Name ("RfRawLog/textEditorSelectAll")->Unit (benchmark::kMillisecond)->Iterations (1);

    BENCHMARK (openRawLog)->Name ("RfRawLog/open")->ArgNames ({ "lines", "chars" })->Args ({ 200, 8000 })
        ->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
}
