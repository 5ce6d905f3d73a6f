#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/FontCoverage.h"

#include <deque>
#include <unordered_map>
#include <vector>

namespace Norvane
{

/** The chat window's history: read-only lines, wrapped at blanks (a run
    without one is broken where the width ends), the newest in view unless
    the user has scrolled up.

    A text editor lays its whole text out again at every change, and breaks a
    long run without blanks glyph arrangement by glyph arrangement: a phone
    chatting at its limit made each poll cost more than a frame. This view
    wraps each line once, when it arrives or the width changes, keeps the
    newest maxLines, and paints only the rows in view. Bold lines (the
    desk's own) are drawn in the bold face.

    Lines draw in the desk's monospaced face, which has no kerning table (a
    face with one makes JUCE walk the face's whole repertoire for every new
    glyph), and a character the face lacks is laid out and drawn as one
    replacement character (FontCoverage); getText keeps the lines as they
    came. Message thread only. */
class ChatHistoryView final : public juce::Component,
                              private juce::ScrollBar::Listener
{
public:
    static constexpr int maxLines = 400;

    ChatHistoryView();
    ~ChatHistoryView() override;

    /** Appends lines (without line ends), trimming the oldest beyond
        maxLines; an empty text is an empty line. */
    void append (const juce::StringArray& texts, bool bold);

    /** Every line, each followed by a line end. */
    juce::String getText() const;
    int getNumLines() const noexcept { return (int) lines.size(); }
    int getNumRows() const noexcept { return totalRows; }

    /** True while the newest row is in view. */
    bool isShowingNewest() const noexcept;

    const juce::Font& getLineFont (bool bold) const noexcept { return bold ? boldFont : plainFont; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    struct Line
    {
        juce::String text;
        juce::String shown;                   // the text as the line's face draws it
        bool bold = false;
        std::vector<juce::Range<int>> rows;   // character ranges of shown, one per drawn row
    };

    static constexpr int padding = 4;

    void wrap (Line& line) const;
    float advanceOf (juce::juce_wchar c, bool bold) const;
    void updateScrollBar (bool keepNewestInView);
    void scrollBarMoved (juce::ScrollBar*, double) override;
    int rowHeight() const noexcept;
    float wrapWidth() const noexcept;

    juce::Font plainFont;
    juce::Font boldFont;
    const FontCoverage& plainCoverage;
    const FontCoverage& boldCoverage;
    mutable std::unordered_map<juce::juce_wchar, float> advances[2];   // plain, bold: at most the faces' repertoires
    std::deque<Line> lines;
    int totalRows = 0;
    juce::ScrollBar scrollBar { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChatHistoryView)
};

} // namespace Norvane
