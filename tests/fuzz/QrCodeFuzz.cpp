#include "FuzzChecks.h"

#include "phone/QrEncoder.h"

// Whatever text the connect panel encodes. Every length the largest symbol
// holds gives a symbol of the smallest version that holds it, whose format
// information (both copies) reads as level M with the mask it was drawn with,
// and from version 7 the version information reads as its version; a longer
// text gives no symbol at all. The codes are computed here from their
// generator polynomials, not taken from the encoder.

namespace Norvane
{
namespace
{
    // Byte-mode capacity of versions 1 to 40 at level M.
    constexpr int byteCapacityM[40] = { 14, 26, 42, 62, 84, 106, 122, 152, 180, 213, 251, 287, 331, 362, 412, 450,
                                        504, 560, 624, 666, 711, 779, 857, 911, 997, 1059, 1125, 1190, 1264, 1370,
                                        1452, 1538, 1628, 1722, 1809, 1911, 1989, 2099, 2213, 2331 };

    /** data followed by its remainder modulo the generator (a BCH code word). */
    int bchCode (int data, int generator, int dataBits, int checkBits)
    {
        int value = data << checkBits;

        for (int bit = dataBits + checkBits - 1; bit >= checkBits; --bit)
            if ((value >> bit) & 1)
                value ^= generator << (bit - checkBits);

        return (data << checkBits) | value;
    }

    /** The level and mask whose format information these 15 bits are, or -1. */
    int formatDataOf (int bits)
    {
        for (int data = 0; data < 32; ++data)
            if ((bchCode (data, 0x537, 5, 10) ^ 0x5412) == bits)
                return data;

        return -1;
    }

    /** Bits read at those places, the first place the most significant. */
    template <typename Places>
    int readBits (const QrCode& code, const Places& places)
    {
        int value = 0;

        for (const auto& [x, y] : places)
            value = (value << 1) | (code.isDark (x, y) ? 1 : 0);

        return value;
    }

    void checkFormat (const QrCode& code)
    {
        const int n = code.size;
        std::vector<std::pair<int, int>> first, second;   // (column, row)

        for (int x : { 0, 1, 2, 3, 4, 5, 7 }) first.push_back ({ x, 8 });
        for (int y : { 8, 7, 5, 4, 3, 2, 1, 0 }) first.push_back ({ 8, y });
        for (int y = n - 1; y >= n - 7; --y) second.push_back ({ 8, y });
        for (int x = n - 8; x < n; ++x) second.push_back ({ x, 8 });

        // Level M is 00 in the top two of the five data bits.
        const auto expected = code.mask;
        Fuzz::require (formatDataOf (readBits (code, first)) == expected, "the first format copy reads level M and the mask");
        Fuzz::require (formatDataOf (readBits (code, second)) == expected, "the second format copy reads level M and the mask");
        Fuzz::require (code.isDark (8, n - 8), "the dark module is dark");
    }

    void checkVersionInfo (const QrCode& code, int version)
    {
        if (version < 7)
            return;

        // Bit i (least significant first) at column n - 11 + i % 3, row i / 3
        // beside the top-right finder, and transposed above the bottom-left one.
        std::vector<std::pair<int, int>> above, beside;

        for (int i = 17; i >= 0; --i)
        {
            beside.push_back ({ code.size - 11 + i % 3, i / 3 });
            above.push_back ({ i / 3, code.size - 11 + i % 3 });
        }

        const auto expected = bchCode (version, 0x1f25, 6, 12);
        Fuzz::require (readBits (code, above) == expected && readBits (code, beside) == expected,
                       "both version copies read the symbol's version");
    }
}
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace Norvane;

    const std::vector<std::uint8_t> bytes (data, data + size);
    const auto code = encodeQr (bytes);

    if (size > (size_t) qrMaxBytes)
    {
        Fuzz::require (code.size == 0 && code.modules.empty(), "a text too long for any symbol gives none");
        return 0;
    }

    int version = 1;

    while (byteCapacityM[version - 1] < (int) size)
        ++version;

    Fuzz::require (code.size == 17 + 4 * version, "the symbol is the smallest version that holds the text");
    Fuzz::require (code.modules.size() == (size_t) (code.size * code.size), "the symbol has every module");
    Fuzz::require (code.mask >= 0 && code.mask <= 7, "the mask is 0 to 7");

    checkFormat (code);
    checkVersionInfo (code, version);
    return 0;
}
