/*
 * Checks the event log view. Its read-only editor shows the formatted log, or a placeholder when
 * there are no events. Refresh picks up appended events, and the clear button runs onClear.
 * Characters the editor lacks are shown as replacement characters, while selection and copying
 * give back the logged text. The component reads the event vector through a pointer, so tests
 * append to the vector and then call refresh.
 */
#include "audio/EventLogComponent.h"
#include "look/ThemeBroadcaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    TEST (EventLogComponent, ShowsTheLogAndClearsAtOnce)
    {
        ThemeBroadcaster theme;
        std::vector<QcEvent> events;
        EventLogComponent log (&events, &theme);

        EXPECT_EQ (log.getEditor().getText(), "No events logged yet.");
        EXPECT_TRUE (log.getEditor().isReadOnly());

        // An event on channel index 2 shows as CH 03, with channels numbered from one.
        appendQcEvent (events, { 0, 2, QcEventType::dropout, "GTR" });
        log.refresh();
        EXPECT_TRUE (log.getEditor().getText().contains ("DROPOUT   CH 03   GTR"));

        log.onClear = [&events] { events.clear(); };
        log.getClearButton().triggerClick();
        Testing::pumpMessages (20);
        EXPECT_EQ (log.getEditor().getText(), "No events logged yet.");
    }

    TEST (EventLogComponent, UnchangedLogKeepsTheReadersSelection)
    {
        ThemeBroadcaster theme;
        std::vector<QcEvent> events;
        for (int i = 0; i < 200; ++i)
            appendQcEvent (events, { i * 1000, i % 64, QcEventType::clip, "CH" });

        EventLogComponent log (&events, &theme);
        // getEditor returns a const reference; the cast lets the test set a selection and press
        // keys.
        auto& editor = const_cast<LogTextEditor&> (log.getEditor());
        editor.setHighlightedRegion ({ 100, 140 });

        // Refreshing a log that has not changed must keep the reader's selection at 100 to 140.
        log.refresh();
        EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (100, 140));

        appendQcEvent (events, { 999'000, 1, QcEventType::clip, "NEW" });
        log.refresh();
        // The newest event heads the text, so an appended entry is shown first.
        EXPECT_TRUE (editor.getText().removeCharacters ("\r").startsWith (formatEventLog ({ events.back() }).removeCharacters ("\r")));
    }

    TEST (EventLogComponent, ShowsLackedCharactersAsReplacementsAndCopiesTheLogAsWritten)
    {
        using Testing::fromCodePoints;
        ThemeBroadcaster theme;
        const auto name = fromCodePoints ({ 0xd0a4, 0xbcf4, 0xb4dc, 'e', 0x301, 0x1f3b8 });
        const std::vector<QcEvent> events { { 1'000, 2, QcEventType::clip, name } };
        // Every code point except 'e' and its combining mark is expected to appear as U+FFFD in
        // the editor.
        const std::vector<QcEvent> replaced { { 1'000, 2, QcEventType::clip, fromCodePoints ({ 0xfffd, 0xfffd, 0xfffd, 'e', 0x301, 0xfffd }) } };

        EventLogComponent log (&events, &theme);
        auto& editor = const_cast<LogTextEditor&> (log.getEditor());
        EXPECT_EQ (editor.getText(), formatEventLog (replaced).replace ("\r\n", "\n")) << "the editor keeps line ends as one character";
        // getLogText gives the formatted log with its original characters and line ends.
        EXPECT_EQ (editor.getLogText(), formatEventLog (events));

        // The three Hangul replacements and the accented e map back to what was logged.
        const auto start = editor.getText().indexOfChar (0xfffd);
        // Five editor characters, the three replacements plus 'e' and its mark, select the first
        // five code points of the name.
        editor.setHighlightedRegion ({ start, start + 5 });
        EXPECT_EQ (editor.getSelectedLogText(), name.substring (0, 5));

        editor.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        editor.keyPressed (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0));
        // Select-all then copy puts the formatted log, not the displayed text, on the clipboard.
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), formatEventLog (events));
    }

    TEST (EventLogComponent, ButtonBelowTheEditorWithinTheMargins)
    {
        ThemeBroadcaster theme;
        std::vector<QcEvent> events;
        EventLogComponent log (&events, &theme);

        // At the default size there is a 10-pixel margin, and the editor ends 8 pixels above the
        // 34-pixel-high button (10 + 418 = 428, button at 436).
        EXPECT_EQ (log.getEditor().getBounds(), juce::Rectangle<int> (10, 10, 540, 418));
        EXPECT_EQ (log.getClearButton().getBounds(), juce::Rectangle<int> (10, 436, 130, 34));

        // When the component is smaller than its margins, the editor width clamps to 0.
        log.setSize (12, 12);
        EXPECT_EQ (log.getEditor().getWidth(), 0);
    }
}
}
