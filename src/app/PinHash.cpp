/*
 * Builds and checks salted PIN hashes. hashPin joins salt, a separator, the digits and the pepper,
 * then hashes them with SHA-256 and wipes the joined input. makeSalt hex-encodes bytes from
 * getrandom. checkPin hashes the entry again with the stored salt and compares the result with the
 * stored hash in a loop that has no early exit.
 */
#include "app/PinHash.h"

#include "app/AutoLock.h"

#include <juce_cryptography/juce_cryptography.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace Norvane::PinHash
{
namespace
{
    juce::String toLowerHex (const juce::uint8* bytes, size_t numBytes)
    {
        return juce::String::toHexString (bytes, (int) numBytes, 0).toLowerCase();
    }

    /** Fills the buffer from the kernel's random source; false if it can't. */
    bool fillRandom (juce::uint8* buffer, size_t numBytes) noexcept
    {
        size_t filled = 0;

        while (filled < numBytes)
        {
            // getrandom may return fewer bytes than asked. The loop carries on from where it
            // stopped, and it retries when a signal interrupts the call.
            const auto got = getrandom (buffer + filled, numBytes - filled, 0);

            if (got < 0)
            {
                if (errno == EINTR)
                    continue;

                return false;
            }

            filled += (size_t) got;
        }

        return true;
    }

    bool sameTextNoEarlyExit (const juce::String& a, const juce::String& b) noexcept
    {
        const auto* left = a.toRawUTF8();
        const auto* right = b.toRawUTF8();
        const auto leftLength = a.getNumBytesAsUTF8();
        const auto rightLength = b.getNumBytesAsUTF8();

        // A length mismatch is recorded instead of returned on. When right is shorter, its index
        // folds to 0 so reads stay inside it; for lengths 64 and 63, all 64 bytes of left are
        // still read.
        unsigned int difference = leftLength == rightLength ? 0u : 1u;

        for (size_t i = 0; i < leftLength; ++i)
            difference |= (unsigned int) (juce::uint8) (left[i] ^ right[i < rightLength ? i : 0]);

        // An empty stored hash never matches, even an empty computed one.
        return difference == 0 && rightLength > 0;
    }
}

juce::String hashPin (const juce::String& salt, const PinEntry& pin)
{
    juce::MemoryBlock input;
    input.append (salt.toRawUTF8(), salt.getNumBytesAsUTF8());
    input.append ("|", 1);
    input.append (pin.data(), (size_t) pin.length());
    input.append (pepper, std::strlen (pepper));

    const juce::SHA256 digest (input.getData(), input.getSize());
    // The digest already holds its result, so the buffer holding the PIN digits is wiped at once.
    wipeMemory (input.getData(), input.getSize());

    const auto raw = digest.getRawData();
    return toLowerHex (static_cast<const juce::uint8*> (raw.getData()), raw.getSize());
}

juce::String makeSalt()
{
    std::array<juce::uint8, saltBytes> bytes {};

    if (! fillRandom (bytes.data(), bytes.size()))
        return {};

    return toLowerHex (bytes.data(), bytes.size());
}

bool checkPin (const juce::String& pinHash, const juce::String& pinSalt, const PinEntry& pin)
{
    if (! AutoLock::isUsablePin (pinHash, pinSalt))
        return false;

    // hashPin always yields lowercase, so lowering the stored hash lets an uppercase stored digest
    // match.
    return sameTextNoEarlyExit (hashPin (pinSalt, pin), pinHash.toLowerCase());
}

} // namespace Norvane::PinHash
