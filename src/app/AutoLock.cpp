/*
 * Checks the stored PIN's form and decides whether idle time calls for locking the desk.
 */
#include "app/AutoLock.h"

namespace Norvane::AutoLock
{
namespace
{
    bool isHex (const juce::String& text, int length)
    {
        return text.length() == length && text.containsOnly ("0123456789abcdefABCDEF");
    }
}

bool isUsablePin (const juce::String& pinHash, const juce::String& pinSalt)
{
    return isHex (pinHash, 64) && isHex (pinSalt, 32);
}

bool isDue (bool behindPinLock, bool hasPin, int autoLockMinutes, juce::int64 nowMs, juce::int64 lastActivityMs) noexcept
{
    if (behindPinLock || ! hasPin || autoLockMinutes < 1)
        return false;

    // With 5 minutes the limit is 300000 ms: 300000 ms idle does not lock, 300001 does.
    return nowMs - lastActivityMs > (juce::int64) autoLockMinutes * 60000;
}

} // namespace Norvane::AutoLock
