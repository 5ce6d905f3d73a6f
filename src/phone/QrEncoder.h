#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Norvane
{

/** A finished QR symbol (model 2, byte mode, error-correction level M). */
struct QrCode
{
    int size = 0;                        // modules per side, 4 x version + 17; 0 for no symbol
    int mask = 0;                        // the mask pattern chosen, 0..7
    std::vector<std::uint8_t> modules;   // size x size, row-major, 1 = dark

    bool isDark (int x, int y) const noexcept { return modules[(size_t) (y * size + x)] != 0; }
};

/** The most bytes that version 40 holds at level M in byte mode. */
constexpr int qrMaxBytes = 2331;

/** The bytes in byte mode at level M in the smallest version that holds
    them. More than qrMaxBytes give no symbol (size 0): a symbol cut short
    would carry a different text than the one asked for. */
QrCode encodeQr (const std::vector<std::uint8_t>& bytes);

// The steps of encodeQr, open to the tests.

/** Modules of a version left for data and error correction once the
    function patterns and the format and version areas are taken. */
int qrRawDataModules (int version);

/** Data codewords of a version at level M. */
int qrDataCodewords (int version);

/** Error-correction codewords per block and number of blocks of a version
    at a level (0 = L, 1 = M, 2 = Q, 3 = H). */
int qrEccCodewordsPerBlock (int level, int version);
int qrEccBlocks (int level, int version);

/** The smallest version that holds that many bytes, or 0 when none does. */
int qrVersionFor (size_t byteCount);

/** Appends the low bitCount bits of value, most significant first. */
void appendBits (std::vector<bool>& bits, std::uint32_t value, int bitCount);

/** The final codeword sequence of the bytes in that version: data with its
    terminator and padding, split into blocks, each with its error-correction
    codewords, interleaved. */
std::vector<std::uint8_t> qrEncodeData (const std::vector<std::uint8_t>& bytes, int version);

/** The Reed-Solomon remainder of the data over GF(256) (field polynomial
    0x11D), eccCount codewords long. */
std::vector<std::uint8_t> qrReedSolomonRemainder (const std::vector<std::uint8_t>& data, int eccCount);

/** Alignment pattern centres of a version, ascending; empty for version 1. */
std::vector<int> qrAlignmentPositions (int version);

/** The 15 format bits of level M with that mask, masked with 0x5412. */
int qrFormatBits (int mask);

/** The 18 version bits (versions 7 and up). */
int qrVersionBits (int version);

/** The mask with the lowest penalty; on a tie the lower mask number. */
int qrPickMask (const std::array<int, 8>& penalties);

} // namespace Norvane
