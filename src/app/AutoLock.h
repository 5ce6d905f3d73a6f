#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::AutoLock
{
    /** A stored PIN counts only in its whole form: a SHA-256 hex hash and a
        32-hex-digit salt. Anything else (a damaged file) means no PIN, so it
        can never lock the desk for good. */
    bool isUsablePin (const juce::String& pinHash, const juce::String& pinSalt);

    /** True when the desk should lock now: not already behind the stored PIN's
        lock, a usable PIN, an auto-lock period of at least one minute, and
        strictly more than that period idle. The screens that choose a new PIN
        do not count as that lock: left open, anyone could type a PIN of their
        own there. Times are monotonic milliseconds; the period is widened to
        64 bits before it is multiplied. */
    bool isDue (bool behindPinLock, bool hasPin, int autoLockMinutes, juce::int64 nowMs, juce::int64 lastActivityMs) noexcept;
}
