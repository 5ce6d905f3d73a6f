/*
 * A read-only log viewer with its own scroll bars. The vertical bar counts lines, and its start is
 * the first visible line; the horizontal bar counts pixels. The original lines are kept for
 * copying, while a parallel list with undrawable characters replaced is what paint draws. The
 * selection is always whole lines between an anchor and a caret, set by mouse, keys or the context
 * menu. updateScrollRanges runs from resized, so both bars match the text area left beside them.
 */
#include "rf/RawLogView.h"

#include "look/FontCoverage.h"

#include <cmath>

namespace Norvane
{
namespace
{
    constexpr int margin = 4;
    constexpr double wheelLinesPerUnit = 15.0;   // a wheel step on this platform is about 0.2
}

// The font height is rounded up and 2 pixels of spacing added: a height of 13.4 gives 16.
RawLogView::RawLogView (const juce::String& text, juce::Font fontToUse)
    : lines (juce::StringArray::fromLines (text)),
      font (fontToUse),
      lineHeight ((int) std::ceil (fontToUse.getHeight()) + 2)
{
    // Receivers name channels in any script: a character the face lacks is
    // measured and drawn as a replacement, never loaded as an empty glyph.
    // Copies take the lines as logged.
    const auto& coverage = FontCoverage::forFont (font);

    for (const auto& line : lines)
        shownLines.add (coverage.drawableText (line));

    // Widths from the font's advances, without a layout: cheap for a whole log.
    for (const auto& line : shownLines)
        contentWidth = juce::jmax (contentWidth, (double) font.getStringWidthFloat (line));

    // The widest drawn line plus a margin on each side sets the horizontal scroll limit.
    contentWidth += 2 * margin;

    setWantsKeyboardFocus (true);

    for (auto* bar : { &verticalBar, &horizontalBar })
    {
        bar->setAutoHide (false);
        bar->addListener (this);
        addAndMakeVisible (bar);
    }

    verticalBar.setSingleStepSize (1.0);
}

RawLogView::~RawLogView()
{
    verticalBar.removeListener (this);
    horizontalBar.removeListener (this);
}

juce::String RawLogView::getText() const
{
    return lines.joinIntoString ("\n");
}

int RawLogView::lineAt (int y) const noexcept
{
    if (lines.isEmpty())
        return -1;

    const auto line = getFirstVisibleLine() + (int) std::floor ((double) (y - textArea().getY()) / lineHeight);
    return juce::jlimit (0, lines.size() - 1, line);
}

juce::Range<int> RawLogView::getSelectedLines() const noexcept
{
    if (anchorLine < 0 || caretLine < 0)
        return {};

    // The end is exclusive: anchor 5 and caret 2 give 2..6, four lines.
    return { juce::jmin (anchorLine, caretLine), juce::jmax (anchorLine, caretLine) + 1 };
}

juce::String RawLogView::getSelectedText() const
{
    const auto selected = getSelectedLines();

    if (selected.isEmpty())
        return {};

    return lines.joinIntoString ("\n", selected.getStart(), selected.getLength());
}

void RawLogView::selectAll()
{
    if (lines.isEmpty())
        return;

    anchorLine = 0;
    caretLine = lines.size() - 1;
    repaint();
}

void RawLogView::copy() const
{
    if (! getSelectedLines().isEmpty())
        juce::SystemClipboard::copyTextToClipboard (getSelectedText());
}

int RawLogView::getFirstVisibleLine() const noexcept
{
    return (int) verticalBar.getCurrentRangeStart();
}

double RawLogView::getHorizontalOffset() const noexcept
{
    return horizontalBar.getCurrentRangeStart();
}

juce::Rectangle<int> RawLogView::textArea() const
{
    const auto thickness = getLookAndFeel().getDefaultScrollbarWidth();
    return getLocalBounds().withTrimmedRight (thickness).withTrimmedBottom (thickness);
}

void RawLogView::updateScrollRanges()
{
    const auto area = textArea();

    verticalBar.setRangeLimits (0.0, (double) lines.size());
    // The visible size is the whole lines that fit, at least 1. A start set past the limit (End
    // sets the line count) is held in range by the scroll bar.
    verticalBar.setCurrentRange (verticalBar.getCurrentRangeStart(), (double) juce::jmax (1, area.getHeight() / lineHeight));

    // The limit is never below the area width, so a narrow log still has a valid range.
    horizontalBar.setRangeLimits (0.0, juce::jmax (contentWidth, (double) area.getWidth()));
    horizontalBar.setCurrentRange (horizontalBar.getCurrentRangeStart(), (double) area.getWidth());
    // A step is four digits wide; the arrow keys move by it and the wheel scales it.
    horizontalBar.setSingleStepSize (font.getStringWidthFloat ("0000"));
}

void RawLogView::resized()
{
    const auto thickness = getLookAndFeel().getDefaultScrollbarWidth();
    const auto area = textArea();

    // Each bar fills the strip that textArea trims from the right or bottom.
    verticalBar.setBounds (area.getRight(), 0, thickness, area.getHeight());
    horizontalBar.setBounds (0, area.getBottom(), area.getWidth(), thickness);
    updateScrollRanges();
}

void RawLogView::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TextEditor::backgroundColourId));

    const auto area = textArea();
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    g.setFont (font);

    const auto selected = getSelectedLines();
    const auto highlight = findColour (juce::TextEditor::highlightColourId);
    const auto textColour = findColour (juce::TextEditor::textColourId);
    // Every line starts left by the horizontal offset, so sideways scrolling shifts all lines
    // together.
    const auto x = (float) (area.getX() + margin - getHorizontalOffset());
    const auto ascent = font.getAscent() + 1.0f;

    for (int line = getFirstVisibleLine(), y = area.getY(); line < lines.size() && y < area.getBottom(); ++line, y += lineHeight)
    {
        if (selected.contains (line))
        {
            g.setColour (highlight);
            g.fillRect (area.getX(), y, area.getWidth(), lineHeight);
        }

        g.setColour (textColour);
        // Draws the replaced text, not the logged line.
        g.drawSingleLineText (shownLines[line], juce::roundToInt (x), juce::roundToInt ((float) y + ascent));
    }
}

void RawLogView::scrollBarMoved (juce::ScrollBar*, double)
{
    repaint();
}

void RawLogView::moveCaretTo (int line, bool extend)
{
    if (line < 0)
        return;

    // A plain move, or an extended one with nothing selected yet, resets the anchor; shift keeps
    // it, so the range grows.
    if (! extend || anchorLine < 0)
        anchorLine = line;

    caretLine = line;

    const auto first = getFirstVisibleLine();
    const auto visible = (int) verticalBar.getCurrentRangeSize();

    if (line < first)
        verticalBar.setCurrentRangeStart (line);
    else if (line >= first + visible)
        verticalBar.setCurrentRangeStart (line - visible + 1);

    repaint();
}

void RawLogView::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();

    // A popup click opens the menu without moving the selection.
    if (e.mods.isPopupMenu())
    {
        showMenu();
        return;
    }

    moveCaretTo (lineAt (e.y), e.mods.isShiftDown());
}

void RawLogView::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        moveCaretTo (lineAt (e.y), true);
}

void RawLogView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Shift, or a gesture more sideways than vertical, scrolls horizontally using deltaX, falling
    // back to deltaY when deltaX is zero.
    const bool sideways = e.mods.isShiftDown() || std::abs (wheel.deltaX) > std::abs (wheel.deltaY);
    const auto delta = sideways ? (std::abs (wheel.deltaX) > 0.0f ? wheel.deltaX : wheel.deltaY) : wheel.deltaY;
    const auto sign = wheel.isReversed ? -1.0 : 1.0;

    if (sideways)
        horizontalBar.setCurrentRangeStart (getHorizontalOffset() - sign * delta * wheelLinesPerUnit * horizontalBar.getSingleStepSize());
    else
        verticalBar.setCurrentRangeStart (verticalBar.getCurrentRangeStart() - sign * std::round (delta * wheelLinesPerUnit));
}

bool RawLogView::keyPressed (const juce::KeyPress& key)
{
    const auto command = key.getModifiers().isCommandDown();
    const auto code = key.getKeyCode();

    if (command && (code == 'A' || code == 'a'))
    {
        selectAll();
        return true;
    }

    // Command+Insert also copies.
    if ((command && (code == 'C' || code == 'c')) || (command && code == juce::KeyPress::insertKey))
    {
        copy();
        return true;
    }

    // A page is one line less than the visible count, so one line stays in view across it.
    const auto page = juce::jmax (1, (int) verticalBar.getCurrentRangeSize() - 1);
    const auto first = verticalBar.getCurrentRangeStart();

    // Keys scroll the view only; the caret and selection stay put.
    if (code == juce::KeyPress::upKey)          verticalBar.setCurrentRangeStart (first - 1);
    else if (code == juce::KeyPress::downKey)   verticalBar.setCurrentRangeStart (first + 1);
    else if (code == juce::KeyPress::pageUpKey) verticalBar.setCurrentRangeStart (first - page);
    else if (code == juce::KeyPress::pageDownKey) verticalBar.setCurrentRangeStart (first + page);
    else if (code == juce::KeyPress::homeKey)   verticalBar.setCurrentRangeStart (0);
    else if (code == juce::KeyPress::endKey)    verticalBar.setCurrentRangeStart (lines.size());
    else if (code == juce::KeyPress::leftKey)   horizontalBar.moveScrollbarInSteps (-1);
    else if (code == juce::KeyPress::rightKey)  horizontalBar.moveScrollbarInSteps (1);
    else return false;

    return true;
}

void RawLogView::showMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Copy", ! getSelectedLines().isEmpty());
    menu.addItem (2, "Select All", lines.size() > 0);

    // The SafePointer lets the callback detect a view deleted while the menu was open. A dismissed
    // menu reports 0 and does nothing.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                        [safe = juce::Component::SafePointer<RawLogView> (this)] (int chosen)
                        {
                            if (safe == nullptr)
                                return;

                            if (chosen == 1)
                                safe->copy();
                            else if (chosen == 2)
                                safe->selectAll();
                        });
}

} // namespace Norvane
