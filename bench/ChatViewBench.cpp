#include "look/FontCoverage.h"
#include "look/ThemeBroadcaster.h"
#include "phone/ChatView.h"
#include "phone/PhoneListenServer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
    using namespace Norvane;

    constexpr int linesPerPoll = ChatLog::maxMessages;
    constexpr int charactersPerLine = ChatLog::maxTextLength;

    /** What the phones' lines are made of. */
    enum class LineText
    {
        words,              // "check check ...": a phone's line at its longest, in words
        unbroken,           // one run without a blank, which the view has to break itself
        neverDrawnLacked,   // characters the face lacks and the process has never drawn
        faceRepertoire      // every character the face has beyond ASCII, in order
    };

    const juce::String phoneName ("FOH-LEFT-PIXEL-7-PRO-NO2");

    /** The next character the process has not drawn yet, from blocks that the
        desk's face lacks (CJK, Hangul, CJK beyond the basic plane, private
        use); the cursor goes on across repetitions of a case. */
    juce::juce_wchar nextNeverDrawn (const FontCoverage& face)
    {
        static const juce::Range<juce::juce_wchar> blocks[] = {
            { 0x4e00, 0xa000 }, { 0xac00, 0xd7a4 }, { 0x20000, 0x2a6e0 }, { 0xf0000, 0xffffe }
        };
        static size_t block = 0;
        static juce::juce_wchar next = blocks[0].getStart();

        for (;;)
        {
            if (next >= blocks[block].getEnd())
            {
                block = (block + 1) % std::size (blocks);
                next = blocks[block].getStart();
            }

            if (const auto c = next++; ! face.hasCharacter (c))
                return c;
        }
    }

    /** The face's characters beyond ASCII, in order. */
    juce::Array<juce::juce_wchar> repertoireBeyondAscii (const FontCoverage& face)
    {
        juce::Array<juce::juce_wchar> characters;

        for (juce::juce_wchar c = 0x80; c <= 0x10ffff; ++c)
            if (face.hasCharacter (c) && ! (c >= 0xd800 && c <= 0xdfff))
                characters.add (c);

        return characters;
    }

    /** A poll's worth of lines of charactersPerLine characters. Lines of new
        characters carry ten new ones each, a blank after every nine, as a
        phone chatting in CJK would. */
    juce::StringArray pollLines (LineText kind, const FontCoverage& face)
    {
        juce::StringArray lines;

        if (kind == LineText::words || kind == LineText::unbroken)
        {
            const auto text = kind == LineText::unbroken ? juce::String::repeatedString ("x", charactersPerLine)
                                                         : juce::String::repeatedString ("check ", charactersPerLine / 6)
                                                               + juce::String::repeatedString ("y", charactersPerLine % 6);
            for (int i = 0; i < linesPerPoll; ++i)
                lines.add (text);

            return lines;
        }

        static const auto repertoire = repertoireBeyondAscii (face);
        static int repertoireNext = 0;

        for (int i = 0; i < linesPerPoll; ++i)
        {
            juce::String line;

            if (kind == LineText::neverDrawnLacked)
            {
                juce::juce_wchar fresh[10];

                for (auto& c : fresh)
                    c = nextNeverDrawn (face);

                // The last character is not a blank, which the log would trim.
                for (int n = 0; n < charactersPerLine; ++n)
                    line += n % 10 == 9 && n < charactersPerLine - 1 ? (juce::juce_wchar) ' ' : fresh[n % 10];
            }
            else
            {
                for (int n = 0; n < charactersPerLine; ++n)
                {
                    line += repertoire[repertoireNext];
                    repertoireNext = (repertoireNext + 1) % repertoire.size();
                }
            }

            lines.add (line);
        }

        return lines;
    }

    void postLines (PhoneListenServer& server, const juce::StringArray& lines)
    {
        for (const auto& line : lines)
            server.postChat (phoneName, line, false);
    }

    double millisecondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    /** One poll of the chat window at its worst: a full store of new lines
        arrives in a window whose history is already full, so the poll trims
        as many lines as it appends; then the window paints. For the cases of
        characters beyond ASCII, each poll is also followed by a resize of
        the window, which lays the whole history out again, and its paint;
        the counters give the slowest poll and resize, and the first and last
        poll (their cost must not grow with what the process has drawn). */
    void BM_ChatViewPollIntoFullHistory (benchmark::State& state)
    {
        const auto kind = (LineText) state.range (0);
        const auto beyondAscii = kind == LineText::neverDrawnLacked || kind == LineText::faceRepertoire;
        ThemeBroadcaster theme;
        PhoneListenServer server { 0 };   // never started: the chat log works without it
        ChatView view { &server, &theme };
        const auto& face = FontCoverage::forFont (view.getHistory().getLineFont (false));
        const auto smallSize = view.getBounds();
        const auto largeSize = smallSize.withSizeKeepingCentre (smallSize.getWidth() + 200, smallSize.getHeight() + 100);
        juce::Image canvas (juce::Image::ARGB, largeSize.getWidth(), largeSize.getHeight(), true);

        for (int shown = 0; shown < ChatHistoryView::maxLines; shown += linesPerPoll)
        {
            postLines (server, pollLines (LineText::words, face));
            view.pollChat();
        }

        std::vector<double> polls, resizes;

        for (auto _ : state)
        {
            state.PauseTiming();
            postLines (server, pollLines (kind, face));
            state.ResumeTiming();

            auto start = std::chrono::steady_clock::now();
            view.pollChat();
            {
                juce::Graphics g (canvas);
                view.paintEntireComponent (g, true);
            }
            polls.push_back (millisecondsSince (start));

            if (beyondAscii)
            {
                start = std::chrono::steady_clock::now();
                view.setSize ((polls.size() % 2 == 1 ? largeSize : smallSize).getWidth(),
                              (polls.size() % 2 == 1 ? largeSize : smallSize).getHeight());
                juce::Graphics g (canvas);
                view.paintEntireComponent (g, true);
                resizes.push_back (millisecondsSince (start));
            }
        }

        state.counters["lines"] = view.getHistory().getNumLines();

        if (beyondAscii && ! polls.empty())
        {
            state.counters["poll_first_ms"] = polls.front();
            state.counters["poll_last_ms"] = polls.back();
            state.counters["poll_max_ms"] = *std::max_element (polls.begin(), polls.end());
            state.counters["resize_max_ms"] = *std::max_element (resizes.begin(), resizes.end());
        }
    }
    BENCHMARK (BM_ChatViewPollIntoFullHistory)->ArgName ("text")
        ->Arg ((int) LineText::words)->Arg ((int) LineText::unbroken)
        ->Unit (benchmark::kMillisecond)->UseRealTime();
    // Twenty polls: 40,000 characters the process has never drawn, or the
    // face's whole repertoire many times over.
    BENCHMARK (BM_ChatViewPollIntoFullHistory)->ArgName ("text")
        ->Arg ((int) LineText::neverDrawnLacked)->Arg ((int) LineText::faceRepertoire)
        ->Iterations (20)->Unit (benchmark::kMillisecond)->UseRealTime();
}
