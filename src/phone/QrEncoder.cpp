#include "phone/QrEncoder.h"

#include "phone/QrMatrix.h"

#include <algorithm>
#include <cassert>

namespace Norvane
{
namespace
{
    constexpr int minVersion = 1;
    constexpr int maxVersion = 40;
    constexpr int levelM = 1;

    // Error correction characteristics per level (L, M, Q, H) and version;
    // index 0 is unused.
    constexpr std::int8_t eccCodewordsPerBlock[4][41] = {
        { -1,  7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
               28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30 },
        { -1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
               26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28 },
        { -1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
               28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30 },
        { -1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
               30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30 },
    };

    constexpr std::int8_t eccBlockCount[4][41] = {
        { -1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
              8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25 },
        { -1, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
              17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49 },
        { -1, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
              23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68 },
        { -1, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
              25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81 },
    };

    int countBits (int version) { return version <= 9 ? 8 : 16; }

    std::uint8_t gfMultiply (std::uint8_t a, std::uint8_t b)
    {
        int product = 0;

        for (int bit = 7; bit >= 0; --bit)
        {
            product = (product << 1) ^ ((product >> 7) * 0x11D);

            if (((b >> bit) & 1) != 0)
                product ^= a;
        }

        return (std::uint8_t) product;
    }

    /** Coefficients of (x - 1)(x - 2)(x - 4)...(x - 2^(degree-1)), highest
        power first, the leading 1 included. */
    std::vector<std::uint8_t> generatorPolynomial (int degree)
    {
        std::vector<std::uint8_t> generator { 1 };
        std::uint8_t root = 1;

        for (int i = 0; i < degree; ++i)
        {
            std::vector<std::uint8_t> next (generator.size() + 1, 0);

            for (size_t j = 0; j < generator.size(); ++j)
            {
                next[j] ^= generator[j];
                next[j + 1] ^= gfMultiply (generator[j], root);
            }

            generator = std::move (next);
            root = gfMultiply (root, 2);
        }

        return generator;
    }
}

int qrRawDataModules (int version)
{
    assert (version >= minVersion && version <= maxVersion);
    int modules = (16 * version + 128) * version + 64;

    if (version >= 2)
    {
        const int alignments = version / 7 + 2;
        modules -= (25 * alignments - 10) * alignments - 55;

        if (version >= 7)
            modules -= 36;
    }

    return modules;
}

int qrEccCodewordsPerBlock (int level, int version) { return eccCodewordsPerBlock[level][version]; }
int qrEccBlocks (int level, int version)            { return eccBlockCount[level][version]; }

int qrDataCodewords (int version)
{
    return qrRawDataModules (version) / 8 - qrEccCodewordsPerBlock (levelM, version) * qrEccBlocks (levelM, version);
}

int qrVersionFor (size_t byteCount)
{
    for (int version = minVersion; version <= maxVersion; ++version)
    {
        const auto needed = 4 + (size_t) countBits (version) + 8 * byteCount;

        if (needed <= (size_t) qrDataCodewords (version) * 8)
            return version;
    }

    return 0;
}

void appendBits (std::vector<bool>& bits, std::uint32_t value, int bitCount)
{
    for (int bit = bitCount - 1; bit >= 0; --bit)
        bits.push_back (((value >> bit) & 1) != 0);
}

std::vector<std::uint8_t> qrReedSolomonRemainder (const std::vector<std::uint8_t>& data, int eccCount)
{
    const auto generator = generatorPolynomial (eccCount);
    std::vector<std::uint8_t> remainder ((size_t) eccCount, 0);

    for (const auto byte : data)
    {
        const auto factor = (std::uint8_t) (byte ^ remainder.front());
        remainder.erase (remainder.begin());
        remainder.push_back (0);

        for (size_t i = 0; i < remainder.size(); ++i)
            remainder[i] ^= gfMultiply (generator[i + 1], factor);
    }

    return remainder;
}

std::vector<std::uint8_t> qrEncodeData (const std::vector<std::uint8_t>& bytes, int version)
{
    const int capacityBits = qrDataCodewords (version) * 8;

    std::vector<bool> bits;
    appendBits (bits, 0x4, 4);
    appendBits (bits, (std::uint32_t) bytes.size(), countBits (version));

    for (const auto byte : bytes)
        appendBits (bits, byte, 8);

    assert ((int) bits.size() <= capacityBits);
    appendBits (bits, 0, std::min (4, capacityBits - (int) bits.size()));
    appendBits (bits, 0, (8 - (int) (bits.size() % 8)) % 8);

    for (std::uint32_t pad = 0xEC; (int) bits.size() < capacityBits; pad ^= 0xEC ^ 0x11)
        appendBits (bits, pad, 8);

    std::vector<std::uint8_t> data (bits.size() / 8, 0);

    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            data[i / 8] |= (std::uint8_t) (0x80 >> (i % 8));

    // Blocks: the short ones first, each long block one data codeword longer.
    const int blockCount = qrEccBlocks (levelM, version);
    const int eccLength = qrEccCodewordsPerBlock (levelM, version);
    const int rawCodewords = qrRawDataModules (version) / 8;
    const int shortBlocks = blockCount - rawCodewords % blockCount;
    const int shortDataLength = rawCodewords / blockCount - eccLength;

    std::vector<std::vector<std::uint8_t>> blockData, blockEcc;
    size_t taken = 0;

    for (int block = 0; block < blockCount; ++block)
    {
        const auto length = (size_t) (shortDataLength + (block < shortBlocks ? 0 : 1));
        blockData.emplace_back (data.begin() + (std::ptrdiff_t) taken, data.begin() + (std::ptrdiff_t) (taken + length));
        blockEcc.push_back (qrReedSolomonRemainder (blockData.back(), eccLength));
        taken += length;
    }

    assert (taken == data.size());

    std::vector<std::uint8_t> result;
    result.reserve ((size_t) rawCodewords);

    for (int i = 0; i <= shortDataLength; ++i)
        for (const auto& block : blockData)
            if (i < (int) block.size())
                result.push_back (block[(size_t) i]);

    for (int i = 0; i < eccLength; ++i)
        for (const auto& ecc : blockEcc)
            result.push_back (ecc[(size_t) i]);

    return result;
}

std::vector<int> qrAlignmentPositions (int version)
{
    if (version == 1)
        return {};

    const int count = version / 7 + 2;
    const int size = 4 * version + 17;
    const int step = version == 32 ? 26 : ((4 * version + 2 * count + 1) / (2 * count - 2)) * 2;

    std::vector<int> positions { 6 };

    for (int i = count - 2; i >= 0; --i)
        positions.push_back (size - 7 - step * i);

    return positions;
}

int qrFormatBits (int mask)
{
    const int data = mask;   // level M's indicator is 00
    int remainder = data;

    for (int i = 0; i < 10; ++i)
        remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);

    return ((data << 10) | remainder) ^ 0x5412;
}

int qrVersionBits (int version)
{
    int remainder = version;

    for (int i = 0; i < 12; ++i)
        remainder = (remainder << 1) ^ ((remainder >> 11) * 0x1F25);

    return (version << 12) | remainder;
}

int qrPickMask (const std::array<int, 8>& penalties)
{
    int best = 0;

    for (int mask = 1; mask < 8; ++mask)
        if (penalties[(size_t) mask] < penalties[(size_t) best])
            best = mask;

    return best;
}

QrCode encodeQr (const std::vector<std::uint8_t>& bytes)
{
    const int version = qrVersionFor (bytes.size());

    if (version == 0)
        return {};

    QrMatrix matrix (version);
    matrix.drawFunctionPatterns();
    matrix.placeCodewords (qrEncodeData (bytes, version));

    std::array<int, 8> penalties {};

    for (int mask = 0; mask < 8; ++mask)
    {
        matrix.applyMask (mask);
        matrix.drawFormatBits (mask);
        penalties[(size_t) mask] = matrix.penaltyScore();
        matrix.applyMask (mask);
    }

    const int mask = qrPickMask (penalties);
    matrix.applyMask (mask);
    matrix.drawFormatBits (mask);

    return { matrix.size, mask, matrix.modules };
}

} // namespace Norvane
