#include "look/ThemeBroadcaster.h"
#include "phone/ChatView.h"
#include "phone/PhoneListenServer.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace Norvane;

    constexpr int linesPerPoll = ChatLog::maxMessages;

    /** A phone's line at its longest: a 24-character name and a 400-character
        text, as words or as one run without a blank (which the editor has to
        break by itself). */
    void postPhoneLines (PhoneListenServer& server, bool unbroken, int count)
    {
        const juce::String name ("FOH-LEFT-PIXEL-7-PRO-NO2");
        const auto text = unbroken ? juce::String::repeatedString ("x", ChatLog::maxTextLength)
                                   : juce::String::repeatedString ("check ", ChatLog::maxTextLength / 6)
                                         + juce::String::repeatedString ("y", ChatLog::maxTextLength % 6);

        for (int i = 0; i < count; ++i)
            server.postChat (name, text, false);
    }

    /** One poll of the chat window at its worst: a full store of new lines
        arrives in a window whose history is already full, so the poll trims
        as many lines as it appends; then the window paints. */
    void BM_ChatViewPollIntoFullHistory (benchmark::State& state)
    {
        const bool unbroken = state.range (0) != 0;
        ThemeBroadcaster theme;
        PhoneListenServer server { 0 };   // never started: the chat log works without it
        ChatView view { &server, &theme };
        juce::Image canvas (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);

        for (int shown = 0; shown < ChatHistoryView::maxLines; shown += linesPerPoll)
        {
            postPhoneLines (server, unbroken, linesPerPoll);
            view.pollChat();
        }

        for (auto _ : state)
        {
            state.PauseTiming();
            postPhoneLines (server, unbroken, linesPerPoll);
            state.ResumeTiming();

            view.pollChat();
            juce::Graphics g (canvas);
            view.paintEntireComponent (g, true);
        }

        state.counters["lines"] = view.getHistory().getNumLines();
    }
    BENCHMARK (BM_ChatViewPollIntoFullHistory)->ArgName ("unbroken")->Arg (0)->Arg (1)
        ->Unit (benchmark::kMillisecond)->UseRealTime();
}
