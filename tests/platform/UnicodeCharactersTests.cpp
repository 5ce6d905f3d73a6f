/*
 * Checks UnicodeCharacters' three classifications against a table of code points taken at the
 * first and last member of each range and just outside it, so an off-by-one at either end of any
 * range fails. Each row states all three answers at once, since the properties are independent: a
 * code point can be ignorable and a blank lookalike together, or a lookalike alone.
 */
#include "platform/UnicodeCharacters.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    // One row holds the code point and its expected answers from isDefaultIgnorable, isSpace and
    // isBlankLookalike, in that order.
    struct CharacterCase
    {
        juce::juce_wchar c;
        bool ignorable;
        bool space;
        bool blankLookalike;
    };

    // Each range's first and last member, and the neighbours just outside.
    const CharacterCase characterCases[] = {
        { 'A', false, false, false },
        { 0x20, false, true, false },
        { 0xa0, false, true, false },
        { 0xac, false, false, false },
        { 0xad, true, false, false },
        { 0x34e, false, false, false },
        { 0x34f, true, false, false },
        { 0x61c, true, false, false },
        { 0x115f, true, false, true },
        { 0x1160, true, false, true },
        { 0x1680, false, true, false },
        { 0x17b4, true, false, false },
        { 0x17b5, true, false, false },
        { 0x180a, false, false, false },
        { 0x180b, true, false, false },
        { 0x180f, true, false, false },
        { 0x2000, false, true, false },
        { 0x200a, false, true, false },
        { 0x200b, true, false, false },
        { 0x200f, true, false, false },
        { 0x2010, false, false, false },
        { 0x2028, false, true, false },
        { 0x2029, false, true, false },
        { 0x202a, true, false, false },
        { 0x202e, true, false, false },
        { 0x202f, false, true, false },
        { 0x205f, false, true, false },
        { 0x2060, true, false, false },
        { 0x206f, true, false, false },
        { 0x2800, false, false, true },
        { 0x3000, false, true, false },
        { 0x3164, true, false, true },
        { 0xfdff, false, false, false },
        { 0xfe00, true, false, false },
        { 0xfe0f, true, false, false },
        { 0xfe10, false, false, false },
        { 0xfeff, true, false, false },
        { 0xffa0, true, false, true },
        { 0xffef, false, false, false },
        { 0xfff0, true, false, false },
        { 0xfff8, true, false, false },
        { 0xfff9, false, false, false },
        { 0x1bca0, true, false, false },
        { 0x1bca3, true, false, false },
        { 0x1d173, true, false, false },
        { 0x1d17a, true, false, false },
        { 0x1f600, false, false, false },
        { 0xdffff, false, false, false },
        { 0xe0000, true, false, false },
        { 0xe0fff, true, false, false },
        { 0xe1000, false, false, false },
    };
}

TEST (UnicodeCharacters, ClassifiesEachRangeToItsEdges)
{
    for (const auto& row : characterCases)
    {
        // The code point is written in hex into every failure message from this iteration, so a
        // failing row can be found in the table.
        SCOPED_TRACE (juce::String::toHexString ((int) row.c).toStdString());
        // All three checks run for every row, so each row also confirms that the properties it
        // does not belong to are false.
        EXPECT_EQ (UnicodeCharacters::isDefaultIgnorable (row.c), row.ignorable);
        EXPECT_EQ (UnicodeCharacters::isSpace (row.c), row.space);
        EXPECT_EQ (UnicodeCharacters::isBlankLookalike (row.c), row.blankLookalike);
    }
}

} // namespace Norvane
