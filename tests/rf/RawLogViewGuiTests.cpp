/*
 * Exercises the raw receiver log view as a component built from a fixed log text by
 * RawReceiverLog::makeView, driven by synthesized mouse events, key presses and off-screen paints.
 * The text has a heading, one entry padded with 92 no-break spaces so that a copy of the heading
 * sits at its end, 60 ordinary entries and three closing lines, 65 lines in all. The tests check
 * that each entry stays one line on screen and the view scrolls sideways, that clicks,
 * shift-clicks, drags, the wheel and select-all pick whole lines, that copy puts the selection on
 * the clipboard, that characters shown as replacements are copied as logged, and that the
 * selection paints only its own lines.
 */
#include "rf/RawReceiverLog.h"
#include "rf/WireText.h"

#include "grid/MeterTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Testing::makeMouseEvent;

    const juce::String heading ("== Shure Axient Digital  AD4Q @ 192.168.1.50   [CONNECTED] ==");

    /** A receiver's entry that pads a forged heading out to where a wrapping
        view would start a new line with it. */
    juce::String forgedEntry()
    {
        // The padded text goes through visibleWireText with the 200 limit, the same shaping a
        // logged entry gets, so the test sees what the log would hold.
        return "9:05:07  << " + visibleWireText ("REP 1 X" + juce::String::repeatedString (juce::String::charToString (0xa0), 92)
                                                     + " " + heading, 200);
    }

    juce::String logText()
    {
        juce::StringArray lines { heading, forgedEntry() };

        for (int i = 0; i < 60; ++i)
            lines.add ("9:05:08  << < REP 1 CHAN_NAME {line " + juce::String (i) + "} >");

        // Two blank lines and a closing note end the text; with the 62 lines above that makes 65.
        lines.addArray ({ "", "", "(Close and reopen to refresh.)" });
        return lines.joinIntoString ("\n");
    }

    juce::Point<float> onLine (const RawLogView& view, int visualLine)
    {
        // Middle of an on-screen row, 50 px in from the left and ignoring scroll; with a line
        // height of 14, row 3 gives y = 42 + 7 = 49.
        return { 50.0f, (float) (visualLine * view.getLineHeight() + view.getLineHeight() / 2) };
    }

    TEST (RawLogView, EveryEntryIsOneLineOnScreenWhateverItsWidth)
    {
        const auto view = RawReceiverLog::makeView (logText());

        // The line count matches the log's, so no entry was wrapped onto two visual lines.
        ASSERT_EQ (view->getNumLines(), 65);
        EXPECT_EQ (view->getText(), logText());

        // The forged heading stays at the end of its own entry, off to the
        // right, and the next line on screen is the next entry.
        EXPECT_EQ (view->lineAt ((int) onLine (*view, 1).y), 1);
        EXPECT_EQ (view->lineAt ((int) onLine (*view, 2).y), 2);
        // Only content wider than the view can scroll sideways, which the right-arrow press then
        // shows.
        EXPECT_GT (view->getContentWidth(), view->getWidth());

        view->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
        EXPECT_GT (view->getHorizontalOffset(), 0.0) << "scrolls sideways instead";
    }

    struct SelectionCase
    {
        const char* name;
        std::function<void (RawLogView&)> act;
        juce::Range<int> lines;
    };

    void PrintTo (const SelectionCase& c, std::ostream* os) { *os << c.name; }

    class RawLogViewSelection : public testing::TestWithParam<SelectionCase> {};

    TEST_P (RawLogViewSelection, SelectsWholeLines)
    {
        auto view = RawReceiverLog::makeView (logText());
        // Each case acts on a fresh view, so no selection or scroll carries over between cases.
        GetParam().act (*view);

        const auto all = juce::StringArray::fromLines (logText());
        const auto wanted = GetParam().lines;
        EXPECT_EQ (view->getSelectedLines(), wanted);
        // Selected text must be exactly the chosen whole lines joined with newlines, taken from
        // the same split of the log text.
        EXPECT_EQ (view->getSelectedText(), all.joinIntoString ("\n", wanted.getStart(), wanted.getLength()));
    }

    INSTANTIATE_TEST_SUITE_P (Table, RawLogViewSelection, testing::Values (
        SelectionCase { "Nothing", [] (RawLogView&) {}, {} },
        SelectionCase { "Click", [] (RawLogView& v) { v.mouseDown (makeMouseEvent (v, onLine (v, 3))); }, { 3, 4 } },
        SelectionCase { "ShiftClickUpwards", [] (RawLogView& v)
            {
                v.mouseDown (makeMouseEvent (v, onLine (v, 5)));
                v.mouseDown (makeMouseEvent (v, onLine (v, 1), juce::ModifierKeys::shiftModifier));
            }, { 1, 6 } },
        SelectionCase { "DragBeyondTheBottomScrolls", [] (RawLogView& v)
            {
                v.mouseDown (makeMouseEvent (v, onLine (v, 2)));
                // Dragging below the view scrolls it on each step; 80 steps carry the selection to
                // the last line, giving {2, 65}.
                for (int i = 0; i < 80; ++i)
                    v.mouseDrag (makeMouseEvent (v, { 50.0f, (float) v.getHeight() + 40.0f }));
            }, { 2, 65 } },
        SelectionCase { "CtrlA", [] (RawLogView& v) { v.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)); }, { 0, 65 } },
        SelectionCase { "AfterScrolling", [] (RawLogView& v)
            {
                v.mouseWheelMove (makeMouseEvent (v, onLine (v, 0)), { 0.0f, -0.2f, false, false, false });
                v.mouseDown (makeMouseEvent (v, onLine (v, 0)));
            }, { 3, 4 } }),
        [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

    TEST (RawLogView, CopyPutsTheSelectedLinesOnTheClipboard)
    {
        auto view = RawReceiverLog::makeView (logText());

        // Seeded first, so an unchanged clipboard shows that copying with nothing selected did
        // nothing.
        juce::SystemClipboard::copyTextToClipboard ("before");
        view->keyPressed (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0));
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "before") << "nothing selected, nothing copied";

        view->keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        view->keyPressed (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0));
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), logText());
    }

    TEST (RawLogView, ShowsLackedCharactersAsReplacementsAndCopiesThemAsLogged)
    {
        using Testing::fromCodePoints;
        // The four non-ASCII code points must paint exactly like U+FFFD replacements, while
        // select-all, copy and getText still give back the logged text unchanged.
        const auto logged = "9:05:07  << CHAN_NAME " + fromCodePoints ({ 0x4e2d, 0x6587, 'x', 0xac00, 0x1f3a4 });
        const auto shown = "9:05:07  << CHAN_NAME " + fromCodePoints ({ 0xfffd, 0xfffd, 'x', 0xfffd, 0xfffd });
        const auto paintOf = [] (RawLogView& view)
        {
            juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
            juce::Graphics g (image);
            view.paintEntireComponent (g, false);
            return image;
        };

        auto view = RawReceiverLog::makeView (logged);
        auto expected = RawReceiverLog::makeView (shown);
        // An empty list of pixel differences means both views painted identically.
        EXPECT_TRUE (Testing::differences (paintOf (*view), paintOf (*expected)).empty());

        view->keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        view->keyPressed (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0));
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), logged);
        EXPECT_EQ (view->getText(), logged);
    }

    TEST (RawLogView, PaintsTheSelectionOnlyOnSelectedLines)
    {
        auto view = RawReceiverLog::makeView (logText());
        view->mouseDown (makeMouseEvent (*view, onLine (*view, 2)));

        juce::Image image (juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
        {
            juce::Graphics g (image);
            view->paintEntireComponent (g, false);
        }

        const auto background = juce::Colour (RawReceiverLog::backgroundArgb);
        const auto x = view->getWidth() - 40;   // right of every short line's text
        EXPECT_NE (image.getPixelAt (x, (int) onLine (*view, 2).y), background);
        EXPECT_EQ (image.getPixelAt (x, (int) onLine (*view, 3).y), background);
    }
}
} // namespace Norvane
