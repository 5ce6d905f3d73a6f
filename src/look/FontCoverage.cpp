/*
 * Answers, for each font face, which code points it can draw, and rewrites text so that each
 * lacked code point becomes one replacement character. forFace matches a family and style through
 * fontconfig once, wraps the matched character set in a CharacterSet, and caches the resulting
 * FontCoverage in a process-wide map under a mutex. forFont resolves a juce::Font to that family
 * and style. hasCharacter is the single test the rewriting functions apply, and the free
 * drawableText skips the face lookup entirely for printable ASCII.
 */
#include "look/FontCoverage.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace Norvane
{

// Owns one fontconfig character set and destroys it along with its FontCoverage; being
// non-copyable, the set is destroyed exactly once.
struct FontCoverage::CharacterSet
{
    explicit CharacterSet (FcCharSet* owned) noexcept : set (owned) {}
    ~CharacterSet() { if (set != nullptr) FcCharSetDestroy (set); }

    FcCharSet* set;   // null when fontconfig matched nothing: then only ASCII counts as drawn

    JUCE_DECLARE_NON_COPYABLE (CharacterSet)
};

namespace
{
    constexpr juce::juce_wchar replacementCharacter = 0xfffd;

    // Builds a pattern for the family, and for the style when one is given. It then applies the
    // configuration's substitutions and the defaults so fontconfig can pick a best match, and
    // returns a copy of that match's character set for the caller to destroy. The result is null
    // when any step yields nothing.
    FcCharSet* matchCharacterSet (const juce::String& family, const juce::String& style)
    {
        auto* pattern = FcPatternCreate();

        if (pattern == nullptr)
            return nullptr;

        FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));

        if (style.isNotEmpty())
            FcPatternAddString (pattern, FC_STYLE, reinterpret_cast<const FcChar8*> (style.toRawUTF8()));

        FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute (pattern);

        FcResult result = FcResultNoMatch;
        auto* match = FcFontMatch (nullptr, pattern, &result);
        FcPatternDestroy (pattern);

        if (match == nullptr)
            return nullptr;

        FcCharSet* found = nullptr;
        FcCharSet* copy = nullptr;

        // The set belongs to the match pattern, so it is copied before the match is destroyed;
        // without the copy it would go with the match.
        if (FcPatternGetCharSet (match, FC_CHARSET, 0, &found) == FcResultMatch && found != nullptr)
            copy = FcCharSetCopy (found);

        FcPatternDestroy (match);
        return copy;
    }

    // Tabs and line ends pass through unreplaced because editors lay them out themselves rather
    // than drawing a glyph for them.
    bool isLineLayoutCharacter (juce::juce_wchar c) noexcept
    {
        return c == '\t' || c == '\n' || c == '\r';
    }
}

FontCoverage::FontCoverage (std::unique_ptr<CharacterSet> characterSet)
    : characters (std::move (characterSet))
{
    // The replacement stays '?' unless the face itself has U+FFFD. With no character set it is
    // always '?', since U+FFFD lies outside the ASCII fallback range.
    if (hasCharacter (replacementCharacter))
        replacement = replacementCharacter;
}

FontCoverage::~FontCoverage() = default;

const FontCoverage& FontCoverage::forFace (const juce::String& family, const juce::String& style)
{
    static std::mutex lock;
    static std::map<juce::String, std::unique_ptr<FontCoverage>> faces;

    // Family and style are joined with a line end, so "Mono" with "Bold" and "MonoBold" with no
    // style get separate entries.
    const auto key = family + "\n" + style;
    // The lock is held across the fontconfig match, so two threads asking for the same new face
    // share one entry. Entries are never erased, so returned references live as long as the
    // process.
    const std::scoped_lock guard (lock);

    if (auto found = faces.find (key); found != faces.end())
        return *found->second;

    auto coverage = std::unique_ptr<FontCoverage> (
        new FontCoverage (std::make_unique<CharacterSet> (matchCharacterSet (family, style))));
    return *faces.emplace (key, std::move (coverage)).first->second;
}

const FontCoverage& FontCoverage::forFont (const juce::Font& font)
{
    // The typeface names the family JUCE resolved, also for its placeholder
    // names of the default faces.
    if (auto typeface = font.getTypefacePtr())
        return forFace (typeface->getName(), typeface->getStyle());

    return forFace (font.getTypefaceName(), font.getTypefaceStyle());
}

// Without a set, only 0x20 to 0x7e count as drawn: control characters and all non-ASCII become
// replacements.
bool FontCoverage::hasCharacter (juce::juce_wchar c) const noexcept
{
    if (characters->set == nullptr)
        return c >= 0x20 && c < 0x7f;

    return FcCharSetHasChar (characters->set, (FcChar32) c) != FcFalse;
}

// The ranges are the Combining Diacritical Marks block, its Extended and Supplement blocks, the
// marks for symbols, and the half marks.
bool FontCoverage::isCombiningMark (juce::juce_wchar c) noexcept
{
    return (c >= 0x300 && c <= 0x36f) || (c >= 0x1ab0 && c <= 0x1aff) || (c >= 0x1dc0 && c <= 0x1dff)
        || (c >= 0x20d0 && c <= 0x20ff) || (c >= 0xfe20 && c <= 0xfe2f);
}

bool FontCoverage::drawsWhole (const juce::String& text) const noexcept
{
    // This full scan lets the one-argument drawableText hand back the same string when nothing
    // needs replacing.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (! isLineLayoutCharacter (c) && ! hasCharacter (c))
            return false;
    }

    return true;
}

juce::String FontCoverage::drawableText (const juce::String& text) const
{
    if (drawsWhole (text))
        return text;

    std::vector<int> unused;
    return drawableText (text, unused);
}

juce::String FontCoverage::drawableText (const juce::String& text, std::vector<int>& sourceIndices) const
{
    sourceIndices.clear();
    // Appending to a juce::String finds its end each time: collect the code
    // points first, so that a long log costs its length, not its square.
    std::vector<juce::juce_wchar> result;

    bool afterReplacement = false;
    int index = 0;

    // index counts source code points on every pass, skipped marks included. Example: "x" + U+0301
    // + "y" with x lacked gives a replacement and 'y', with sourceIndices {0, 2, 3}.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();

        // A mark after a replacement is dropped into it; a mark after a drawn character falls
        // through and is tested by hasCharacter.
        if (afterReplacement && isCombiningMark (c))
            continue;

        if (isLineLayoutCharacter (c) || hasCharacter (c))
        {
            afterReplacement = false;
            sourceIndices.push_back (index);
            result.push_back (c);
        }
        else
        {
            afterReplacement = true;
            sourceIndices.push_back (index);
            result.push_back (replacement);
        }
    }

    // The one-past-end entry maps the end of a selection to the end of the source text.
    sourceIndices.push_back (index);
    result.push_back (0);
    // The trailing zero terminates the buffer that CharPointer_UTF32 reads.
    return juce::String (juce::CharPointer_UTF32 (result.data()));
}

// Checks the UTF-8 bytes: any byte outside 0x20 to 0x7e, which covers every multi-byte sequence
// and also tabs and line ends, sends the whole text through the font's coverage. Otherwise the
// text comes back without touching fontconfig or the lock.
juce::String drawableText (const juce::Font& font, const juce::String& text)
{
    // Views draw hundreds of short texts a frame, nearly all printable ASCII,
    // which every face the desk draws with has: those skip the face's look-up.
    for (auto* byte = reinterpret_cast<const unsigned char*> (text.toRawUTF8()); *byte != 0; ++byte)
        if (*byte < 0x20 || *byte > 0x7e)
            return FontCoverage::forFont (font).drawableText (text);

    return text;
}

} // namespace Norvane
