/*
 * Checks that ChatHistoryView draws each character its face lacks as one replacement. A snapshot
 * of the view's first row is compared with the same row drawn by hand from the expected text. The
 * view's own getText must still return the original line. A line of lacked characters must wrap
 * into as many rows as its replacements would. Through ChatView and PhoneListenServer, both the
 * stored log and the window must keep the exact text the phone sent.
 */
#include "grid/MeterTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "look/ThemeBroadcaster.h"
#include "phone/ChatHistoryView.h"
#include "phone/ChatView.h"
#include "phone/PhoneListenServer.h"

namespace Norvane
{
namespace
{
    using Testing::fromCodePoints;

    /** The history's first row as drawn, inside its outline. */
    juce::Image firstRowOf (ChatHistoryView& history)
    {
        // The rectangle starts at (1, 1), inside the view's outline, so only the first row's
        // pixels are compared.
        return history.createComponentSnapshot ({ 1, 1, 200, 20 }, false);
    }

    /** What the first row looks like when the line's face draws exactly this text. */
    juce::Image firstRowDrawing (ChatHistoryView& history, const juce::String& text, bool bold)
    {
        // Draws the expected row with the view's own colours and line font, at x 4 with its
        // baseline at 4 plus the ascent. The comparison only matches if the view lays out its
        // first line at that spot.
        juce::Image image (juce::Image::ARGB, history.getWidth(), history.getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (history.findColour (juce::TextEditor::backgroundColourId));
            g.setColour (history.findColour (juce::TextEditor::textColourId));
            g.setFont (history.getLineFont (bold));
            g.drawSingleLineText (text, 4, 4 + (int) std::round (g.getCurrentFont().getAscent()));
        }
        // The copy detaches the clipped region from the full image before it is returned.
        return image.getClippedImage ({ 1, 1, 200, 20 }).createCopy();
    }

    constexpr juce::juce_wchar fffd = 0xfffd;

    struct DrawnCase
    {
        const char* what;
        std::initializer_list<juce::juce_wchar> line;
        std::initializer_list<juce::juce_wchar> drawnAs;
    };

    // The history's face has Latin, Greek and Cyrillic, and no CJK, Hangul or emoji.
    const DrawnCase drawnCases[] = {
        { "ASCII", { 'O', 'K', '1' }, { 'O', 'K', '1' } },
        { "Latin, Greek and Cyrillic", { 'a', 0xe9, 0x3a9, 0x416 }, { 'a', 0xe9, 0x3a9, 0x416 } },
        { "an accent the face has", { 'e', 0x301, 'x' }, { 'e', 0x301, 'x' } },
        { "CJK", { 'a', 0x4e2d, 0x6587, 'b' }, { 'a', fffd, fffd, 'b' } },
        { "Hangul", { 0xd55c, ' ', 'x' }, { fffd, ' ', 'x' } },
        { "emoji beyond the basic plane", { 'x', 0x1f600 }, { 'x', fffd } },
        { "an accented CJK character is one replacement", { 0x4e2d, 0x301, 'x' }, { fffd, 'x' } },
    };

    TEST (ChatHistoryView, DrawsCharactersItsFaceHasAsThemselvesAndOthersAsOneReplacement)
    {
        for (const bool bold : { false, true })
            for (const auto& row : drawnCases)
            {
                // A fresh view for each case makes the appended line the first row.
                ChatHistoryView history;
                history.setSize (300, 100);
                history.append ({ fromCodePoints (row.line) }, bold);

                EXPECT_TRUE (Testing::differences (firstRowOf (history), firstRowDrawing (history, fromCodePoints (row.drawnAs), bold)).empty())
                    << row.what << (bold ? ", bold" : ", plain");
                // The stored text keeps the original code points, plus the newline that append
                // adds.
                EXPECT_EQ (history.getText(), fromCodePoints (row.line) + "\n") << row.what;
            }
    }

    TEST (ChatHistoryView, ALineOfLackedCharactersWrapsAsItsReplacementsDo)
    {
        // 60 CJK characters in words of nine: drawn as 60 replacements, they
        // take the rows that 60 replacements take.
        juce::String cjk, replaced;

        // Every tenth character is a space, so both strings break into words of nine at the same
        // positions.
        for (int i = 0; i < 60; ++i)
        {
            cjk += i % 10 == 9 ? (juce::juce_wchar) ' ' : (juce::juce_wchar) (0x4e00 + i);
            replaced += i % 10 == 9 ? (juce::juce_wchar) ' ' : fffd;
        }

        ChatHistoryView fromPhone, expected;

        for (auto* history : { &fromPhone, &expected })
            history->setSize (200, 300);

        fromPhone.append ({ cjk }, false);
        expected.append ({ replaced }, false);

        // The expected text must really wrap, or equal row counts would prove nothing.
        EXPECT_GT (expected.getNumRows(), 1);
        EXPECT_EQ (fromPhone.getNumRows(), expected.getNumRows());
    }

    TEST (ChatHistoryView, TheLogAndTheWindowKeepWhatThePhoneSent)
    {
        ThemeBroadcaster theme;
        PhoneListenServer server { 0 };   // never started: the chat log works without it
        ChatView view { &server, &theme };
        const auto text = fromCodePoints ({ 0xd55c, 0xad6d, 0xc5b4, ' ', 0x4e2d, 0x301, ' ', 0x1f600 });

        // The line reaches the view only after pollChat reads it from the server.
        server.postChat ("Pixel 7", text, false);
        view.pollChat();

        const auto stored = server.getChatSince (0);
        ASSERT_EQ (stored.size(), 1u);
        EXPECT_EQ (stored.front().text, text) << "phones are sent the log as stored";
        // The window shows the sender, a colon and two spaces before the unchanged text.
        EXPECT_TRUE (view.getHistory().getText().endsWith ("Pixel 7:  " + text + "\n"));
    }
}
} // namespace Norvane
