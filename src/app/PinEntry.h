#pragma once

#include <array>
#include <cstddef>

namespace Norvane
{

/** Overwrites memory in a way the compiler may not drop as a dead store. */
void wipeMemory (void* data, size_t numBytes) noexcept;

/** Up to four PIN digits, typed one by one, in a fixed buffer that is wiped
    whenever it is cleared, copied over or destroyed, so a PIN never lingers in
    freed memory. It never converts itself to text. Message thread only.
*/
class PinEntry final
{
public:
    static constexpr int maxDigits = 4;

    PinEntry() noexcept = default;
    ~PinEntry();

    PinEntry (const PinEntry& other) noexcept;
    PinEntry& operator= (const PinEntry& other) noexcept;

    /** Adds a digit '0'..'9'; returns false (and changes nothing) for any
        other character or when four digits are already there. */
    bool append (char digit) noexcept;

    /** Removes the last digit; returns false when there was none. */
    bool removeLast() noexcept;

    /** Empties the entry and wipes every digit it held. */
    void clear() noexcept;

    int length() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    bool isComplete() const noexcept { return count == maxDigits; }

    /** True when both hold the same digits. Always looks at all four places,
        so the time taken does not tell where two entries differ. */
    bool sameDigits (const PinEntry& other) const noexcept;

    /** The digits, length() of them, not terminated. */
    const char* data() const noexcept { return digits.data(); }

private:
    std::array<char, maxDigits> digits {};
    int count = 0;
};

} // namespace Norvane
