/*
 * Holds a PIN typed one digit at a time and keeps every place past count at zero. Removing and
 * clearing wipe through a volatile pointer. Assignment and destruction clear before they overwrite
 * or release, so old digits never survive in the buffer.
 */
#include "app/PinEntry.h"

namespace Norvane
{

void wipeMemory (void* data, size_t numBytes) noexcept
{
    // Writes through a volatile pointer count as observable, so the loop is not dropped as a dead
    // store just before the memory is freed.
    auto* bytes = static_cast<volatile unsigned char*> (data);

    for (size_t i = 0; i < numBytes; ++i)
        bytes[i] = 0;
}

PinEntry::~PinEntry()
{
    clear();
}

PinEntry::PinEntry (const PinEntry& other) noexcept
    : digits (other.digits),
      count (other.count)
{
}

PinEntry& PinEntry::operator= (const PinEntry& other) noexcept
{
    if (this != &other)
    {
        clear();
        digits = other.digits;
        count = other.count;
    }

    return *this;
}

bool PinEntry::append (char digit) noexcept
{
    if (digit < '0' || digit > '9' || count >= maxDigits)
        return false;

    digits[(size_t) count++] = digit;
    return true;
}

bool PinEntry::removeLast() noexcept
{
    if (count == 0)
        return false;

    // Only the place just vacated is wiped; this keeps every place at or past count zero, which
    // sameDigits relies on.
    wipeMemory (&digits[(size_t) --count], 1);
    return true;
}

void PinEntry::clear() noexcept
{
    wipeMemory (digits.data(), digits.size());
    count = 0;
}

bool PinEntry::sameDigits (const PinEntry& other) const noexcept
{
    // Places past count are always zero, so comparing the whole array matches only equal digits. A
    // difference in count sets bits before the loop, and the loop never exits early.
    unsigned int difference = (unsigned int) (count ^ other.count);

    for (size_t i = 0; i < digits.size(); ++i)
        difference |= (unsigned int) (digits[i] ^ other.digits[i]);

    return difference == 0;
}

} // namespace Norvane
