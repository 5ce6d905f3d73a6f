/*
 * Checks a QR encoder against the QR standard at level M. The tests follow the encoding path:
 * qrVersionFor picks a version from a byte count, qrEncodeData lays out and interleaves codewords,
 * and encodeQr returns a QrCode giving the side in modules, the modules and the chosen mask.
 * QrMatrix is used to rebuild a finished symbol, retry every mask and score penalties, and
 * makeQrImage renders a symbol. The helpers bytesOf, filler and versionOf, and the capacity table,
 * let a test force an exact version and read it back from a finished symbol's size.
 */
#include <gtest/gtest.h>

#include "phone/QrEncoder.h"
#include "phone/QrImage.h"
#include "phone/QrMatrix.h"

#include <string>

namespace Norvane
{
namespace
{
    // Each char of the string becomes one byte, so UTF-8 text passes through as its raw byte
    // sequence.
    std::vector<std::uint8_t> bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

    // Filling a version's exact byte capacity with 'a' forces that version, as the version-bit
    // test relies on.
    std::vector<std::uint8_t> filler (size_t length) { return std::vector<std::uint8_t> (length, (std::uint8_t) 'a'); }

    // A side is 17 + 4 × version modules, so a side of 21 gives 1 and a side of 177 gives 40.
    int versionOf (const QrCode& code) { return (code.size - 17) / 4; }

    // Byte-mode capacity of versions 1 to 40 at level M, from the standard's table.
    constexpr int byteCapacityM[40] = { 14, 26, 42, 62, 84, 106, 122, 152, 180, 213, 251, 287, 331, 362, 412, 450,
                                        504, 560, 624, 666, 711, 779, 857, 911, 997, 1059, 1125, 1190, 1264, 1370,
                                        1452, 1538, 1628, 1722, 1809, 1911, 1989, 2099, 2213, 2331 };

    TEST (QrEncoder, EveryCapacityBoundaryPicksTheStandardsVersion)
    {
        // Even an empty payload needs the smallest symbol.
        EXPECT_EQ (qrVersionFor (0), 1);

        for (int version = 1; version <= 40; ++version)
        {
            const auto capacity = (size_t) byteCapacityM[version - 1];
            EXPECT_EQ (qrVersionFor (capacity), version) << capacity << " bytes";
            // One byte past a capacity must move up exactly one version; past version 40 the
            // answer is 0, meaning no version holds it.
            EXPECT_EQ (qrVersionFor (capacity + 1), version < 40 ? version + 1 : 0) << capacity + 1 << " bytes";
        }

        EXPECT_EQ (qrMaxBytes, 2331);
    }

    TEST (QrEncoder, BitStreamHasModeCountDataTerminatorAndPadding)
    {
        // The lengths 180 and 181 fall on either side of the capacity boundary between versions 9
        // and 10, where the byte count field widens from 8 to 16 bits.
        const struct { size_t length; int version; int countBits; } cases[] = {
            { 0, 1, 8 }, { 3, 1, 8 }, { 180, 9, 8 }, { 181, 10, 16 }, { 2331, 40, 16 },
        };

        for (const auto& c : cases)
        {
            std::vector<std::uint8_t> bytes;
            for (size_t i = 0; i < c.length; ++i)
                bytes.push_back ((std::uint8_t) (0x80 + i * 7));   // bytes above 127 stay single bytes

            const auto version = qrVersionFor (bytes.size());
            ASSERT_EQ (version, c.version) << c.length;

            // Read the data back out of the interleaved sequence: with one
            // block size the first data codewords of each block come first,
            // so decode block by block as a reader would.
            const auto codewords = qrEncodeData (bytes, version);
            const int blocks = qrEccBlocks (1, version), ecc = qrEccCodewordsPerBlock (1, version);
            const int raw = qrRawDataModules (version) / 8;
            ASSERT_EQ ((int) codewords.size(), raw);

            // Blocks differ by at most one data codeword, and the short ones come first. Example:
            // 134 codewords in 4 blocks give 134 % 4 = 2 short blocks; 26 codewords in 1 block
            // with 10 error codewords give shortBlocks = 1 and shortData = 16.
            const int shortBlocks = blocks - raw % blocks, shortData = raw / blocks - ecc;
            std::vector<std::vector<std::uint8_t>> perBlock ((size_t) blocks);
            size_t next = 0;

            // The outer loop runs one round past shortData, and in that round only long blocks
            // take their extra codeword. The error codewords that follow the data are never read.
            for (int i = 0; i <= shortData; ++i)
                for (int b = 0; b < blocks; ++b)
                    if (i < shortData || b >= shortBlocks)
                        perBlock[(size_t) b].push_back (codewords[next++]);

            std::vector<std::uint8_t> data;
            for (const auto& block : perBlock)
                data.insert (data.end(), block.begin(), block.end());

            ASSERT_EQ ((int) data.size(), qrDataCodewords (version));

            // Bits are numbered from the most significant bit of the first data codeword, and
            // field joins count of them into a number, first bit highest.
            const auto bit = [&data] (size_t index) { return (data[index / 8] >> (7 - index % 8)) & 1; };
            const auto field = [&bit] (size_t from, int count)
            {
                std::uint32_t value = 0;
                for (int i = 0; i < count; ++i)
                    value = (value << 1) | (std::uint32_t) bit (from + (size_t) i);
                return value;
            };

            EXPECT_EQ (field (0, 4), 0x4u) << "byte mode";
            // In byte mode the count field holds the number of bytes, not characters.
            EXPECT_EQ (field (4, c.countBits), c.length);

            const size_t dataStart = 4 + (size_t) c.countBits;
            for (size_t i = 0; i < c.length; ++i)
                ASSERT_EQ (field (dataStart + 8 * i, 8), bytes[i]) << "byte " << i;

            // Terminator and zero bits to the byte, then EC 11 EC 11 ...
            const size_t end = dataStart + 8 * c.length;
            // The terminator is 4 zero bits, then zeros to the next byte. Example: 3 bytes with an
            // 8-bit count end at bit 36, so padStart = (36 + 11) / 8 × 8 = 40.
            const size_t padStart = (end + 4 + 7) / 8 * 8;
            // When the data nearly fills the symbol, the end of capacity cuts the terminator
            // short, and the pad loop below then runs zero times.
            for (size_t i = end; i < std::min (padStart, data.size() * 8); ++i)
                EXPECT_EQ (bit (i), 0) << "bit " << i;

            for (size_t i = padStart / 8, n = 0; i < data.size(); ++i, ++n)
                EXPECT_EQ (data[i], n % 2 == 0 ? 0xEC : 0x11) << "pad byte " << n;
        }
    }

    TEST (QrEncoder, ReedSolomonMatchesTheStandardsWorkedExample)
    {
        // The standard's example symbol "01234567", version 1-M.
        const std::vector<std::uint8_t> data { 0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                                               0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11 };
        const std::vector<std::uint8_t> ecc { 0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55 };
        // The 10 error codewords must be the remainder for these 16 data codewords.
        EXPECT_EQ (qrReedSolomonRemainder (data, 10), ecc);
    }

    TEST (QrEncoder, AlignmentCentresAreTheStandardsTable)
    {
        const struct { int version; std::vector<int> centres; } cases[] = {
            { 1, {} },
            { 2, { 6, 18 } },
            { 7, { 6, 22, 38 } },
            { 14, { 6, 26, 46, 66 } },
            { 22, { 6, 26, 50, 74, 98 } },
            { 32, { 6, 34, 60, 86, 112, 138 } },
            { 36, { 6, 24, 50, 76, 102, 128, 154 } },
            { 40, { 6, 30, 58, 86, 114, 142, 170 } },
        };

        // Each centre serves both as a row and as a column; version 1 has none.
        for (const auto& c : cases)
            EXPECT_EQ (qrAlignmentPositions (c.version), c.centres) << "version " << c.version;
    }

    // Reads the 15 format bits, most significant first, in the standard's
    // two places: around the top-left finder, and split between the other two.
    std::pair<int, int> readFormatCopies (const QrCode& code)
    {
        const int n = code.size;
        std::vector<std::pair<int, int>> first, second;   // (column, row)

        // Column 6 and row 6 are timing patterns, so the first copy skips them: 7 places along row
        // 8 and 8 up column 8, making 15.
        for (int x : { 0, 1, 2, 3, 4, 5, 7 }) first.push_back ({ x, 8 });
        for (int y : { 8, 7, 5, 4, 3, 2, 1, 0 }) first.push_back ({ 8, y });
        // The second copy runs 7 modules up column 8 from the bottom edge, then 8 along row 8 to
        // the right edge.
        for (int y = n - 1; y >= n - 7; --y) second.push_back ({ 8, y });
        for (int x = n - 8; x < n; ++x) second.push_back ({ x, 8 });

        const auto read = [&code] (const std::vector<std::pair<int, int>>& places)
        {
            // Each place shifts earlier bits up, so the first place read ends as the most
            // significant bit.
            int value = 0;
            for (const auto& [x, y] : places)
                value = (value << 1) | (code.isDark (x, y) ? 1 : 0);
            return value;
        };

        return { read (first), read (second) };
    }

    TEST (QrEncoder, FormatBitsAreTheStandardsInBothPlaces)
    {
        // Level M, masks 0 to 7, from the standard's table of format information.
        constexpr int standard[8] = { 0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0 };

        for (int mask = 0; mask < 8; ++mask)
            EXPECT_EQ (qrFormatBits (mask), standard[mask]) << "mask " << mask;

        // The payloads land in different versions, so the copies are found at places that move
        // with the symbol's size.
        for (const auto& text : { std::string(), std::string ("norvanelisten://connect?host=10.0.0.5&port=8732&code=0427"),
                                  std::string (200, 'z'), std::string (1000, '#') })
        {
            const auto code = encodeQr (bytesOf (text));
            const auto [first, second] = readFormatCopies (code);
            EXPECT_EQ (first, standard[code.mask]) << text.size() << " bytes";
            EXPECT_EQ (second, standard[code.mask]) << text.size() << " bytes";
            // This module is always dark, at column 8 and 8 modules above the bottom edge.
            EXPECT_TRUE (code.isDark (8, code.size - 8)) << "the dark module";
        }
    }

    TEST (QrEncoder, VersionBitsAreTheStandardsInBothPlaces)
    {
        // Versions 7 to 40, from the standard's table of version information.
        constexpr int standard[34] = { 0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928,
                                       0x10B78, 0x1145D, 0x12A17, 0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4,
                                       0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75, 0x1F250, 0x209D5, 0x216F0,
                                       0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69 };

        for (int version = 7; version <= 40; ++version)
        {
            ASSERT_EQ (qrVersionBits (version), standard[version - 7]) << "version " << version;

            // The symbol itself: the block above the bottom-left finder and
            // its mirror left of the top-right one, bit 0 nearest the corner.
            const auto code = encodeQr (filler ((size_t) byteCapacityM[version - 1]));
            // The version must not have overflowed into the next one, or the places read below
            // would belong to a different size.
            ASSERT_EQ (versionOf (code), version);
            int belowTopRight = 0, besideBottomLeft = 0;

            for (int bit = 17; bit >= 0; --bit)
            {
                // Bits fill a 3-wide, 6-tall block. Bit 17 gives across = size − 9 and down = 5;
                // bit 0 gives across = size − 11 and down = 0. Swapping the arguments on the next
                // two lines reads the transposed copy.
                const int across = code.size - 11 + bit % 3, down = bit / 3;
                belowTopRight = (belowTopRight << 1) | (code.isDark (across, down) ? 1 : 0);
                besideBottomLeft = (besideBottomLeft << 1) | (code.isDark (down, across) ? 1 : 0);
            }

            EXPECT_EQ (belowTopRight, standard[version - 7]) << "version " << version;
            EXPECT_EQ (besideBottomLeft, standard[version - 7]) << "version " << version;
        }
    }

    TEST (QrEncoder, ChosenMaskHasTheLowestPenaltyAndTheLowerNumberOnATie)
    {
        // Masks 1, 2 and 4 tie at 40, so the lowest number, 1, wins; in the next case, masks 0 and
        // 7 tie at 30.
        EXPECT_EQ (qrPickMask ({ 50, 40, 40, 60, 40, 70, 80, 90 }), 1);
        EXPECT_EQ (qrPickMask ({ 30, 40, 40, 60, 40, 70, 80, 30 }), 0);
        EXPECT_EQ (qrPickMask ({ 90, 80, 70, 60, 50, 40, 30, 20 }), 7);

        for (const auto& text : { std::string(), std::string ("HELLO"), std::string ("norvanelisten://connect?host=192.168.1.20&port=8732&code=4821"),
                                  std::string ("norvanelisten://connect?host=172.16.0.1&port=8732&code=0001"),
                                  std::string (100, 'q'), std::string (300, '\xA7'), std::string ("Grüße ✓ 音") })
        {
            const auto code = encodeQr (bytesOf (text));

            // Rebuild the unmasked symbol from the finished one and try every mask on it.
            QrMatrix matrix (versionOf (code));
            matrix.drawFunctionPatterns();
            matrix.modules = code.modules;
            // Masks flip modules, so applying the finished symbol's own mask again leaves the
            // unmasked data.
            matrix.applyMask (code.mask);

            std::array<int, 8> penalties {};
            for (int mask = 0; mask < 8; ++mask)
            {
                auto trial = matrix;
                trial.applyMask (mask);
                // The format bits depend on the mask, so they are redrawn before each score. With
                // the chosen mask, the trial must then match the finished symbol exactly.
                trial.drawFormatBits (mask);
                penalties[(size_t) mask] = trial.penaltyScore();

                if (mask == code.mask)
                {
                    EXPECT_EQ (trial.modules, code.modules) << "the symbol is the chosen mask's";
                }
            }

            for (int mask = 0; mask < 8; ++mask)
            {
                // A lower-numbered mask would win any tie, so it must score strictly worse. A
                // higher-numbered one may only tie.
                if (mask < code.mask)
                {
                    EXPECT_LT (penalties[(size_t) code.mask], penalties[(size_t) mask]) << text << ": mask " << mask;
                }
                else
                {
                    EXPECT_LE (penalties[(size_t) code.mask], penalties[(size_t) mask]) << text << ": mask " << mask;
                }
            }
        }
    }

    TEST (QrEncoder, MoreThanVersion40HoldsGivesNoSymbol)
    {
        // 2331 bytes is exactly version 40's capacity, the largest that fits.
        const auto largest = encodeQr (filler (2331));
        EXPECT_EQ (largest.size, 177);
        EXPECT_EQ (largest.modules.size(), (size_t) (177 * 177));

        const auto tooLong = encodeQr (filler (2332));
        // An overlong payload gives a size of 0 and no modules, not a truncated symbol.
        EXPECT_EQ (tooLong.size, 0);
        EXPECT_TRUE (tooLong.modules.empty());
    }

    TEST (QrImage, DrawsEachModuleAsASquareInsideAFourModuleQuietZone)
    {
        const juce::Colour dark (0xFF0A121F);

        // The side is (size + 8) × scale: (21 + 8) × 12 = 348 and (33 + 8) × 8 = 328.
        const struct { const char* text; int size, scale, side; } cases[] = {
            { "", 21, 12, 348 },                                                       // version 1
            { "norvanelisten://connect?host=192.168.1.20&port=8732&code=0427", 33, 8, 328 },
            { "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93", 21, 12, 348 },                          // UTF-8: 9 bytes
        };

        for (const auto& c : cases)
        {
            const auto text = juce::String::fromUTF8 (c.text);
            const auto image = makeQrImage (text, dark);
            const auto code = encodeQr (bytesOf (c.text));
            ASSERT_EQ (code.size, c.size) << c.text;
            ASSERT_EQ (qrImageScale (code.size), c.scale);
            ASSERT_EQ (image.getWidth(), c.side);
            ASSERT_EQ (image.getHeight(), c.side);
            EXPECT_EQ (image.getFormat(), juce::Image::RGB);

            for (int y = 0; y < c.side; ++y)
            {
                for (int x = 0; x < c.side; ++x)
                {
                    // A pixel maps to module x / scale − 4. At scale 12, pixels 0 to 47 fall in
                    // the white quiet zone and pixel 48 is module 0.
                    const int mx = x / c.scale - 4, my = y / c.scale - 4;
                    const bool inSymbol = mx >= 0 && my >= 0 && mx < code.size && my < code.size;
                    const auto expected = inSymbol && code.isDark (mx, my) ? dark : juce::Colours::white;
                    ASSERT_EQ (image.getPixelAt (x, y).getARGB(), expected.getARGB()) << c.text << " at " << x << ", " << y;
                }
            }
        }

        // Every byte of a UTF-8 text is one byte-mode character.
        const std::string utf8 = "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93";
        // The 8-bit count of 9 spans the first two codewords, after the 4-bit mode.
        EXPECT_EQ (qrEncodeData (bytesOf (utf8), 1)[0], 0x40) << "byte mode, count 9: 0100 0000 1001...";
        EXPECT_EQ (qrEncodeData (bytesOf (utf8), 1)[1], 0x9C) << "... 1100 (the top of 0xC3)";

        EXPECT_FALSE (makeQrImage (juce::String::repeatedString ("a", qrMaxBytes + 1), dark).isValid());
        // (177 + 8) × 1 = 185.
        EXPECT_EQ (makeQrImage (juce::String::repeatedString ("a", qrMaxBytes), dark).getWidth(), 185) << "version 40 at 1 pixel a module";
    }

    // The penalty on hand-made grids: a checkerboard scores nothing, so each
    // row drawn into it shows one rule's count alone.
    QrMatrix checkerboardWithLine (const std::string& line, bool asColumn)
    {
        // Version 1 gives a 21 by 21 grid, so a line longer than 21 would run off it.
        QrMatrix matrix (1);

        for (int y = 0; y < matrix.size; ++y)
            for (int x = 0; x < matrix.size; ++x)
                matrix.modules[(size_t) (y * matrix.size + x)] = (x + y) % 2 == 0 ? 1 : 0;

        for (int i = 0; i < (int) line.size(); ++i)
        {
            if (line[(size_t) i] == '.')
                continue;

            const int x = asColumn ? 10 : i, y = asColumn ? i : 10;
            // Any character other than '1' or '.' draws a light module.
            matrix.modules[(size_t) (y * matrix.size + x)] = line[(size_t) i] == '1' ? 1 : 0;
        }

        return matrix;
    }

    TEST (QrPenalty, CountsEachRuleAsTheEncoderDefinesIt)
    {
        // A 1011101 pattern scores 40 for each side that has four light modules within the symbol.
        // Light modules past an edge do not count, and three light modules do not count either.
        const struct { const char* line; int finderLike; } finderCases[] = {
            { "..0000" "1011101" "0000" "....", 80 },     // four light modules on both sides
            { "..0000" "1011101" "1" ".......", 40 },     // on the left only
            { "1011101" "0000" "..........", 40 },        // at the edge, light modules inside
            { "1011101" "1" ".............", 0 },         // at the edge: they would be in the quiet zone
            { ".............1" "1011101", 0 },            // the same at the far edge
            { "11000" "1011101" "000" "1", 0 },           // only three light modules a side
        };

        for (const auto& c : finderCases)
        {
            for (const bool asColumn : { false, true })
            {
                const auto matrix = checkerboardWithLine (c.line, asColumn);
                EXPECT_EQ (matrix.penalty().finderLike, c.finderLike) << c.line << (asColumn ? " as a column" : " as a row");
            }
        }

        // A run of 5 scores 3, and each further module adds 1. The line's neighbours stay
        // checkerboard, so no 2 by 2 block forms.
        const struct { const char* line; int runs, blocks; } runCases[] = {
            { ".....................", 0, 0 },
            { "11111................", 3, 0 },      // a run of 5
            { "1111111..............", 5, 0 },      // a run of 7: 3 + 2
            { "11110..............", 0, 0 },        // 4 is too short
            { "111111111111111111111", 3 + 16, 0 }, // the whole line
        };

        for (const auto& c : runCases)
        {
            const auto penalty = checkerboardWithLine (c.line, false).penalty();
            EXPECT_EQ (penalty.runs, c.runs) << c.line;
            EXPECT_EQ (penalty.blocks, c.blocks) << c.line;
        }

        // With no line drawn, the pure checkerboard scores 0 in every rule.
        EXPECT_EQ (checkerboardWithLine ("", false).penaltyScore(), 0);

        // All light: 42 lines of 21 (3 + 16 each), 400 squares of 2 by 2, no
        // dark module at all (10 x (ceil (4410 / 441) - 1)).
        QrMatrix light (1);
        const auto allLight = light.penalty();
        // The 21 rows and 21 columns are each one run of 21.
        EXPECT_EQ (allLight.runs, 42 * 19);
        // A 21-side grid has 20 × 20 two-by-two squares, each scoring 3.
        EXPECT_EQ (allLight.blocks, 400 * 3);
        EXPECT_EQ (allLight.finderLike, 0);
        EXPECT_EQ (allLight.balance, 90);

        // A 3 by 3 dark square in the checkerboard: four overlapping 2 by 2 squares.
        auto square = checkerboardWithLine ("", false);
        for (int y = 4; y < 7; ++y)
            for (int x = 4; x < 7; ++x)
                square.modules[(size_t) (y * square.size + x)] = 1;
        // Four squares at 3 each give 12. The 3-module runs are shorter than 5, so they add no run
        // penalty.
        EXPECT_EQ (square.penalty().blocks, 12);
    }
}
}
