#include "phone/QrMatrix.h"

#include "phone/QrEncoder.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane
{

QrMatrix::QrMatrix (int versionToUse)
    : version (versionToUse),
      size (4 * versionToUse + 17),
      modules ((size_t) (size * size), 0),
      isFunction ((size_t) (size * size), 0)
{
}

void QrMatrix::setFunctionModule (int x, int y, bool dark)
{
    modules[index (x, y)] = dark ? 1 : 0;
    isFunction[index (x, y)] = 1;
}

void QrMatrix::drawFunctionPatterns()
{
    for (int i = 0; i < size; ++i)
    {
        setFunctionModule (6, i, i % 2 == 0);
        setFunctionModule (i, 6, i % 2 == 0);
    }

    drawFinderPattern (3, 3);
    drawFinderPattern (size - 4, 3);
    drawFinderPattern (3, size - 4);

    const auto centres = qrAlignmentPositions (version);
    const auto last = centres.size() - 1;

    for (size_t i = 0; i < centres.size(); ++i)
    {
        for (size_t j = 0; j < centres.size(); ++j)
        {
            if ((i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0))
                continue;

            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    setFunctionModule (centres[i] + dx, centres[j] + dy, std::max (std::abs (dx), std::abs (dy)) != 1);
        }
    }

    reserveFormatArea();
    setFunctionModule (8, size - 8, true);
    drawVersionInfo();
}

void QrMatrix::drawFinderPattern (int centreX, int centreY)
{
    for (int dy = -4; dy <= 4; ++dy)
    {
        for (int dx = -4; dx <= 4; ++dx)
        {
            const int x = centreX + dx, y = centreY + dy;

            if (x < 0 || y < 0 || x >= size || y >= size)
                continue;

            const int distance = std::max (std::abs (dx), std::abs (dy));
            setFunctionModule (x, y, distance != 2 && distance != 4);
        }
    }
}

void QrMatrix::reserveFormatArea()
{
    placeFormatValue (0);
}

void QrMatrix::drawVersionInfo()
{
    if (version < 7)
        return;

    const int bits = qrVersionBits (version);

    for (int i = 0; i < 18; ++i)
    {
        const bool dark = ((bits >> i) & 1) != 0;
        const int across = size - 11 + i % 3, down = i / 3;
        setFunctionModule (across, down, dark);
        setFunctionModule (down, across, dark);
    }
}

void QrMatrix::placeCodewords (const std::vector<std::uint8_t>& codewords)
{
    const size_t totalBits = codewords.size() * 8;
    size_t next = 0;

    for (int right = size - 1; right >= 1; right -= 2)
    {
        if (right == 6)
            right = 5;   // the vertical timing pattern takes column 6 whole

        const bool upwards = ((right + 1) & 2) == 0;

        for (int step = 0; step < size; ++step)
        {
            const int y = upwards ? size - 1 - step : step;

            for (int x = right; x >= right - 1; --x)
            {
                if (isFunction[index (x, y)] != 0 || next >= totalBits)
                    continue;

                modules[index (x, y)] = (codewords[next / 8] >> (7 - next % 8)) & 1;
                ++next;
            }
        }
    }
}

bool QrMatrix::maskCondition (int mask, int x, int y) noexcept
{
    switch (mask)
    {
        case 0:  return (x + y) % 2 == 0;
        case 1:  return y % 2 == 0;
        case 2:  return x % 3 == 0;
        case 3:  return (x + y) % 3 == 0;
        case 4:  return (x / 3 + y / 2) % 2 == 0;
        case 5:  return (x * y) % 2 + (x * y) % 3 == 0;
        case 6:  return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
        case 7:  return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
        default: return false;
    }
}

void QrMatrix::applyMask (int mask)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (isFunction[index (x, y)] == 0 && maskCondition (mask, x, y))
                modules[index (x, y)] ^= 1;
}

void QrMatrix::drawFormatBits (int mask)
{
    placeFormatValue (qrFormatBits (mask));
}

void QrMatrix::placeFormatValue (int bits)
{
    const auto bit = [bits] (int i) { return ((bits >> i) & 1) != 0; };

    // beside the top-left finder
    for (int i = 0; i <= 5; ++i)
        setFunctionModule (8, i, bit (i));

    setFunctionModule (8, 7, bit (6));
    setFunctionModule (8, 8, bit (7));
    setFunctionModule (7, 8, bit (8));

    for (int i = 9; i < 15; ++i)
        setFunctionModule (14 - i, 8, bit (i));

    // the copy split between the other two finders
    for (int i = 0; i < 8; ++i)
        setFunctionModule (size - 1 - i, 8, bit (i));

    for (int i = 8; i < 15; ++i)
        setFunctionModule (8, size - 15 + i, bit (i));

    setFunctionModule (8, size - 8, true);
}

QrPenalty QrMatrix::penalty() const
{
    QrPenalty result;

    constexpr int finderLikeA = 0x05D;   // 0000 1011101
    constexpr int finderLikeB = 0x5D0;   // 1011101 0000

    // Rows when byColumns is false, columns when true.
    const auto scanLines = [this, &result] (bool byColumns)
    {
        for (int line = 0; line < size; ++line)
        {
            int runColour = -1, runLength = 0, window = 0;

            const auto endRun = [&result, &runLength]
            {
                if (runLength >= 5)
                    result.runs += 3 + (runLength - 5);
            };

            for (int along = 0; along < size; ++along)
            {
                const int colour = byColumns ? modules[index (line, along)] : modules[index (along, line)];

                if (colour == runColour)
                {
                    ++runLength;
                }
                else
                {
                    endRun();
                    runColour = colour;
                    runLength = 1;
                }

                window = ((window << 1) | colour) & 0x7FF;

                if (along >= 10 && (window == finderLikeA || window == finderLikeB))
                    result.finderLike += 40;
            }

            endRun();
        }
    };

    scanLines (false);
    scanLines (true);

    int dark = 0;

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const auto colour = modules[index (x, y)];
            dark += colour;

            if (x + 1 < size && y + 1 < size
                && colour == modules[index (x + 1, y)]
                && colour == modules[index (x, y + 1)]
                && colour == modules[index (x + 1, y + 1)])
                result.blocks += 3;
        }
    }

    const int total = size * size;
    const int k = (std::abs (20 * dark - 10 * total) + total - 1) / total - 1;
    result.balance = 10 * k;

    return result;
}

} // namespace Norvane
