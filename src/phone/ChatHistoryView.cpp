/*
 * Shows chat history as lines, each converted once to drawable text and wrapped into
 * character-range rows when it arrives or the view is resized, so paint draws only the rows that
 * meet the clip. append and resized both go through wrap, which measures characters through the
 * per-face advance cache, and both keep totalRows equal to the sum of the lines' rows.
 * updateScrollBar sizes the range from totalRows and keeps the newest row in view if it was in
 * view before.
 */
#include "phone/ChatHistoryView.h"

#include "look/Fonts.h"

namespace Norvane
{

ChatHistoryView::ChatHistoryView()
    : plainFont (jetbrainsFont (14.0f, false)),
      boldFont (jetbrainsFont (14.0f, true)),
      plainCoverage (FontCoverage::forFont (plainFont)),
      boldCoverage (FontCoverage::forFont (boldFont))
{
    scrollBar.setAutoHide (false);
    scrollBar.addListener (this);
    addAndMakeVisible (scrollBar);
    setOpaque (false);
}

ChatHistoryView::~ChatHistoryView()
{
    scrollBar.removeListener (this);
}

int ChatHistoryView::rowHeight() const noexcept
{
    // Every row has this one height, so a line's height is its row count times it.
    return (int) std::ceil (plainFont.getHeight());
}

float ChatHistoryView::wrapWidth() const noexcept
{
    // Excludes the scroll bar and the padding on both sides. The floor of 1 still lets a tiny view
    // cut rows.
    return juce::jmax (1.0f, (float) (getWidth() - scrollBar.getWidth() - 2 * padding));
}

float ChatHistoryView::advanceOf (juce::juce_wchar c, bool bold) const
{
    // JUCE finds a glyph beyond ASCII by walking every glyph its face has
    // loaded: a line of the face's whole repertoire cost a walk per
    // character. Each character's advance is asked of the font once.
    auto& known = advances[bold ? 1 : 0];

    if (const auto found = known.find (c); found != known.end())
        return found->second;

    // The advance is measured with the line's own face, since bold and plain advances are cached
    // separately.
    const auto advance = getLineFont (bold).getStringWidthFloat (juce::String::charToString (c));
    known.emplace (c, advance);
    return advance;
}

void ChatHistoryView::wrap (Line& line) const
{
    line.rows.clear();
    const auto& text = line.shown;
    const auto length = text.length();

    if (length == 0)
    {
        // An empty line still gets one empty row, so it shows as a blank line.
        line.rows.push_back ({});
        return;
    }

    // Every glyph's right edge from the characters' advances (the face has no
    // kerning, so that is where a layout puts them); rows are then cut from
    // them in a single pass. Indexing a UTF-8 string walks it from the start:
    // read it once.
    std::vector<float> offsets { 0.0f };
    std::vector<bool> blanks;
    offsets.reserve ((size_t) length + 1);
    blanks.reserve ((size_t) length);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        offsets.push_back (offsets.back() + advanceOf (c, line.bold));
        blanks.push_back (juce::CharacterFunctions::isWhitespace (c));
    }

    const auto width = wrapWidth();
    // x(i) is the left edge of character i and x(length) the right edge of the last one.
    const auto x = [&offsets] (int index) { return offsets[(size_t) juce::jmin (index, (int) offsets.size() - 1)]; };
    const auto isBlank = [&blanks] (int index) { return blanks[(size_t) index]; };

    int start = 0;

    while (start < length)
    {
        int end = start;
        int lastBreak = -1;

        // A row's first character is always taken, even when wider than the width, so every row
        // holds at least one character and the loop ends.
        while (end < length && (end == start || x (end + 1) - x (start) <= width))
        {
            if (isBlank (end))
                lastBreak = end;

            ++end;
        }

        // Example: with 8 px advances and a 30 px width, "abc de" stops at the blank with
        // lastBreak 3, so the rows are "abc " and "de".
        if (end < length && lastBreak > start)
            end = lastBreak + 1;   // the blank stays at the end of its row

        line.rows.push_back ({ start, end });
        start = end;
    }
}

void ChatHistoryView::append (const juce::StringArray& texts, bool bold)
{
    if (texts.isEmpty())
        return;

    // This is read before the new rows change the range, so a view scrolled up stays where it was.
    const auto followNewest = isShowingNewest();
    // Only the last maxLines texts are wrapped, since earlier ones would be trimmed anyway.
    // Example: 1000 texts start at index 600.
    const auto firstNew = juce::jmax (0, texts.size() - maxLines);

    for (int i = firstNew; i < texts.size(); ++i)
    {
        Line line { texts[i], (bold ? boldCoverage : plainCoverage).drawableText (texts[i]), bold, {} };
        wrap (line);
        totalRows += (int) line.rows.size();
        lines.push_back (std::move (line));
    }

    // Subtracting each dropped line's rows keeps totalRows exact.
    while (lines.size() > (size_t) maxLines)
    {
        totalRows -= (int) lines.front().rows.size();
        lines.pop_front();
    }

    updateScrollBar (followNewest);
    repaint();
}

juce::String ChatHistoryView::getText() const
{
    juce::String text;

    for (const auto& line : lines)
        text << line.text << "\n";

    return text;
}

bool ChatHistoryView::isShowingNewest() const noexcept
{
    // The half-pixel tolerance absorbs rounding in the floating-point range ends.
    return scrollBar.getCurrentRangeStart() + scrollBar.getCurrentRangeSize() >= scrollBar.getMaximumRangeLimit() - 0.5;
}

void ChatHistoryView::updateScrollBar (bool keepNewestInView)
{
    // Example: 10 rows of 17 px plus top and bottom padding gives 178. The limit is at least the
    // view height, so a short history has nothing to scroll.
    const auto contentHeight = (double) (totalRows * rowHeight() + 2 * padding);
    const auto viewHeight = (double) getHeight();
    scrollBar.setRangeLimits (0.0, juce::jmax (contentHeight, viewHeight), juce::dontSendNotification);
    scrollBar.setSingleStepSize (3.0 * rowHeight());
    // When following, the range starts at content minus view height, clamped to 0; otherwise the
    // current start is kept.
    scrollBar.setCurrentRange (keepNewestInView ? juce::jmax (0.0, contentHeight - viewHeight) : scrollBar.getCurrentRangeStart(),
                               viewHeight, juce::dontSendNotification);
}

void ChatHistoryView::scrollBarMoved (juce::ScrollBar*, double)
{
    repaint();
}

void ChatHistoryView::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    scrollBar.mouseWheelMove (event, wheel);
}

void ChatHistoryView::resized()
{
    const auto followNewest = isShowingNewest();
    // A new width makes every line wrap again. The scroll bar is never wider than the component.
    scrollBar.setBounds (getLocalBounds().removeFromRight (juce::jmin (getWidth(), getLookAndFeel().getDefaultScrollbarWidth())));

    totalRows = 0;

    for (auto& line : lines)
    {
        wrap (line);
        totalRows += (int) line.rows.size();
    }

    updateScrollBar (followNewest);
}

void ChatHistoryView::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TextEditor::backgroundColourId));

    const auto height = rowHeight();
    const auto top = (int) scrollBar.getCurrentRangeStart();
    const auto clip = g.getClipBounds();
    // y is the top of the current line in component coordinates, with the scroll offset already
    // taken off.
    auto y = padding - top;

    g.setColour (findColour (juce::TextEditor::textColourId));

    for (const auto& line : lines)
    {
        const auto lineHeight = (int) line.rows.size() * height;

        // Lines wholly above the clip only advance y, and the loop stops at the first line wholly
        // below it.
        if (y + lineHeight <= clip.getY())
        {
            y += lineHeight;
            continue;
        }

        if (y >= clip.getBottom())
            break;

        g.setFont (getLineFont (line.bold));

        for (const auto& row : line.rows)
        {
            // Each row is checked against the clip and drawn at its baseline. trimEnd drops the
            // blank that wrap leaves at a row's end.
            if (y + height > clip.getY() && y < clip.getBottom())
                g.drawSingleLineText (line.shown.substring (row.getStart(), row.getEnd()).trimEnd(),
                                      padding, y + (int) std::round (g.getCurrentFont().getAscent()));

            y += height;
        }
    }

    g.setColour (findColour (juce::TextEditor::outlineColourId));
    g.drawRect (getLocalBounds());
}

} // namespace Norvane
