#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace Norvane
{

/** Which characters a face can draw, and text as that face can draw it.

    JUCE cannot tell whether a face has a character without loading its glyph,
    and on this platform every glyph it loads, found or not, stays in a list
    that each later non-ASCII lookup walks (and, for a face with kerning,
    costs a walk over the face's whole repertoire). Text from phones and
    receivers can bring thousands of characters no face of the desk has, so
    views pass such text through drawableText before laying it out or drawing
    it, and keep the original for everything else (logs, copies, reports,
    messages to phones).

    The character set comes from fontconfig, read once per face (family and
    style) and kept for the life of the process. Any thread: the cache is
    guarded and a face's set is never changed once read. */
class FontCoverage final
{
public:
    /** The coverage of the face fontconfig matches for a family and a style
        ("Regular", "Bold"). A family fontconfig does not know yields the
        coverage of the face it falls back to. */
    static const FontCoverage& forFace (const juce::String& family, const juce::String& style);

    /** The coverage of the face JUCE draws this font with. */
    static const FontCoverage& forFont (const juce::Font& font);

    ~FontCoverage();

    bool hasCharacter (juce::juce_wchar c) const noexcept;

    /** U+FFFD when the face has it, else '?'. */
    juce::juce_wchar getReplacement() const noexcept { return replacement; }

    /** The text with each character the face lacks drawn as one replacement
        character; characters the face has stay as they are, and so do tabs and
        line ends, which editors and logs lay out themselves. Marks of the
        combining diacritical blocks that follow a lacked character belong to
        it and share its one replacement (a mark after a character the face
        has is judged by itself). A text the face draws whole comes back as
        the same string, without a copy. */
    juce::String drawableText (const juce::String& text) const;

    /** As drawableText, and for each code point of the result (and one past
        the end) the index of the code point of the text it stands for, so that
        a selection of what is shown maps back to the original. */
    juce::String drawableText (const juce::String& text, std::vector<int>& sourceIndices) const;

    /** Combining marks folded into a preceding replacement. */
    static bool isCombiningMark (juce::juce_wchar c) noexcept;

private:
    struct CharacterSet;

    explicit FontCoverage (std::unique_ptr<CharacterSet> characterSet);
    bool drawsWhole (const juce::String& text) const noexcept;

    std::unique_ptr<CharacterSet> characters;
    juce::juce_wchar replacement = '?';

    JUCE_DECLARE_NON_COPYABLE (FontCoverage)
};

/** The text as the font's face can draw it (see FontCoverage::drawableText).
    Printable ASCII is taken as drawn by every face. */
juce::String drawableText (const juce::Font& font, const juce::String& text);

} // namespace Norvane
