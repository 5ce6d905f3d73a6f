#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane
{

/** A read-only view of a log: one entry, one line on screen, never wrapped,
    with both scroll bars.

    A text editor lays out and outlines the whole text on a click, a
    select-all and every paint with a selection, which over a full raw
    receiver log holds the message thread for seconds. This view lays out
    only the lines in sight, and selects, copies and scrolls whole lines, so
    each of those costs what the visible lines cost, whatever the log holds.

    Click, shift-click and drag select lines; Ctrl+A selects everything,
    Ctrl+C copies, as does the right-click menu. Colours come from the
    text editor's background, text and highlight colour ids. Message thread.
*/
class RawLogView final : public juce::Component,
                         private juce::ScrollBar::Listener
{
public:
    RawLogView (const juce::String& text, juce::Font font);
    ~RawLogView() override;

    /** The whole text, as given. */
    juce::String getText() const;

    int getNumLines() const noexcept { return lines.size(); }
    int getLineHeight() const noexcept { return lineHeight; }

    /** The line under that y in the view's own coordinates, kept within the log. */
    int lineAt (int y) const noexcept;

    /** The first and last selected line; empty when nothing is selected. */
    juce::Range<int> getSelectedLines() const noexcept;
    juce::String getSelectedText() const;
    void selectAll();
    /** Puts the selected lines on the clipboard; nothing when none are selected. */
    void copy() const;

    /** How far the lines are scrolled: the first line in sight, and the
        horizontal offset in pixels. */
    int getFirstVisibleLine() const noexcept;
    double getHorizontalOffset() const noexcept;
    /** The width of the longest line in pixels. */
    double getContentWidth() const noexcept { return contentWidth; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void scrollBarMoved (juce::ScrollBar*, double) override;
    juce::Rectangle<int> textArea() const;
    void updateScrollRanges();
    void moveCaretTo (int line, bool extend);
    void showMenu();

    juce::StringArray lines;
    juce::StringArray shownLines;   // the lines as the font's face draws them (FontCoverage)
    juce::Font font;
    int lineHeight;
    double contentWidth = 0.0;
    int anchorLine = -1, caretLine = -1;

    juce::ScrollBar verticalBar { true }, horizontalBar { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RawLogView)
};

} // namespace Norvane
