/*
 * Checks FontCoverage, which FontCoverage::forFace returns per face. drawableText keeps the
 * characters a face has and turns each lacked character, with the combining marks after it, into
 * one replacement. When asked, it also fills a map from each shown character back to the original
 * text. The replacement falls back to '?' when the face lacks U+FFFD. Coverage objects are shared
 * per family and style.
 */
#include "look/FontCoverage.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Testing::fromCodePoints;

    const FontCoverage& deskFace() { return FontCoverage::forFace ("JetBrains Mono", "Regular"); }

    // One drawableText case: the input code points and the code points expected back.
    struct DrawnCase
    {
        const char* what;
        std::initializer_list<juce::juce_wchar> text;
        std::initializer_list<juce::juce_wchar> drawn;
    };

    // U+FFFD, the replacement the desk's face draws for characters it lacks.
    constexpr juce::juce_wchar fffd = 0xfffd;

    // The desk's face has Latin, Greek and Cyrillic, and no CJK, Hangul or emoji.
    const DrawnCase drawnCases[] = {
        { "ASCII", { 'D', 'E', 'S', 'K', ' ', '1' }, { 'D', 'E', 'S', 'K', ' ', '1' } },
        { "Latin, Greek and Cyrillic the face has", { 0xe9, 0x3a9, 0x416 }, { 0xe9, 0x3a9, 0x416 } },
        { "CJK", { 'a', 0x4e2d, 0x6587, 'b' }, { 'a', fffd, fffd, 'b' } },
        { "Hangul", { 0xac00 }, { fffd } },
        { "beyond the basic plane", { 0x1f600, 'x', 0x20000 }, { fffd, 'x', fffd } },
        { "tabs and line ends stay", { 'a', '\t', 0x4e2d, '\r', '\n' }, { 'a', '\t', fffd, '\r', '\n' } },
        { "a mark the face has on a letter it has", { 'e', 0x301 }, { 'e', 0x301 } },
        { "marks on a lacked letter share its replacement", { 0x4e2d, 0x301, 0x302, 'z' }, { fffd, 'z' } },
        { "a lacked mark on a letter the face has", { 'e', 0x1ab0 }, { 'e', fffd } },
        { "two lacked letters stay two", { 0xac00, 0xac01 }, { fffd, fffd } },
        { "the replacement itself", { fffd }, { fffd } },
    };

    // Every row uses the one shared coverage, so a failure names the row through what.
    TEST (FontCoverage, DrawsWhatTheFaceHasAndOneReplacementForEachLackedCharacter)
    {
        for (const auto& row : drawnCases)
            EXPECT_EQ (deskFace().drawableText (fromCodePoints (row.text)), fromCodePoints (row.drawn)) << row.what;
    }

    TEST (FontCoverage, MapsEachShownCharacterBackToTheOriginal)
    {
        // "a", CJK + two marks, "b": the replacement stands for code points 1 to 3.
        const auto text = fromCodePoints ({ 'a', 0x4e2d, 0x301, 0x302, 'b' });
        std::vector<int> sources;
        const auto shown = deskFace().drawableText (text, sources);

        EXPECT_EQ (shown, fromCodePoints ({ 'a', fffd, 'b' }));
        // sources has one entry per shown character plus one more for the end of the text. 'a'
        // starts at 0, the replacement covers code points 1 to 3, 'b' is at 4, and 5 is the text's
        // length.
        EXPECT_EQ (sources, (std::vector<int> { 0, 1, 4, 5 }));
    }

    TEST (FontCoverage, AFaceWithoutTheReplacementCharacterDrawsAQuestionMark)
    {
        // This face is chosen because it lacks U+FFFD. The ASSERT stops the test if the installed
        // face has it.
        const auto& face = FontCoverage::forFace ("Nimbus Mono PS", "Regular");
        ASSERT_FALSE (face.hasCharacter (fffd));

        EXPECT_EQ (face.getReplacement(), (juce::juce_wchar) '?');
        EXPECT_EQ (face.drawableText (fromCodePoints ({ 'o', 'k', 0x4e2d })), "ok?");
        EXPECT_EQ (deskFace().getReplacement(), fffd);
    }

    TEST (FontCoverage, AWholeTextComesBackUnchangedAndTheCoverageIsReadOncePerFace)
    {
        const juce::String text (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xce\xa9"));
        // Comparing raw UTF-8 bytes checks that fully covered text comes back exactly, not just as
        // an equal string.
        EXPECT_EQ (deskFace().drawableText (text).toRawUTF8(), text.toRawUTF8());

        // Address identity shows that one coverage is kept per family and style. Bold is a
        // different face, so it gets a different object.
        EXPECT_EQ (&deskFace(), &FontCoverage::forFace ("JetBrains Mono", "Regular"));
        EXPECT_NE (&deskFace(), &FontCoverage::forFace ("JetBrains Mono", "Bold"));
    }
}
} // namespace Norvane
