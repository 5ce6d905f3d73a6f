#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Norvane
{

/** The four parts of a symbol's mask penalty. */
struct QrPenalty
{
    int runs = 0;         // runs of five or more modules of one colour
    int blocks = 0;       // 2 by 2 squares of one colour
    int finderLike = 0;   // 1:1:3:1:1 patterns with four light modules on a side
    int balance = 0;      // distance of the dark share from one half

    int total() const noexcept { return runs + blocks + finderLike + balance; }
};

/** The grid of a QR symbol while it is encoded: the modules and which of
    them belong to function patterns (which masks and data leave alone). */
struct QrMatrix
{
    explicit QrMatrix (int version);

    int version;
    int size;
    std::vector<std::uint8_t> modules;      // size x size, row-major, 1 = dark
    std::vector<std::uint8_t> isFunction;   // 1 where a function pattern or a reserved area is

    bool get (int x, int y) const noexcept { return modules[index (x, y)] != 0; }

    /** Timing, finder, alignment patterns, the reserved format area, the dark
        module and the version information, in that order. */
    void drawFunctionPatterns();
    void drawFinderPattern (int centreX, int centreY);
    void reserveFormatArea();
    void drawVersionInfo();

    /** Fills the modules outside the function patterns with the bits of the
        codewords in the zigzag order; modules left over stay light. */
    void placeCodewords (const std::vector<std::uint8_t>& codewords);

    /** Inverts the data modules where the mask's condition holds; applying
        the same mask again undoes it. */
    void applyMask (int mask);

    /** Both copies of the format information for level M and the mask, and
        the dark module. */
    void drawFormatBits (int mask);

    QrPenalty penalty() const;
    int penaltyScore() const { return penalty().total(); }

    static bool maskCondition (int mask, int x, int y) noexcept;

private:
    size_t index (int x, int y) const noexcept { return (size_t) (y * size + x); }
    void setFunctionModule (int x, int y, bool dark);
    void placeFormatValue (int bits);
};

} // namespace Norvane
