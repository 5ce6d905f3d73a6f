#include "phone/PhoneSnapshot.h"

namespace Norvane
{

void PhoneSnapshot::replace (juce::StringArray newNames, juce::Array<float> newLevels)
{
    {
        const juce::ScopedLock sl (lock);
        names.swapWith (newNames);
        levels.swapWith (newLevels);
    }
    // newNames and newLevels now hold the old lists and go here, unlocked.
}

juce::StringArray PhoneSnapshot::copyNames() const
{
    const juce::ScopedLock sl (lock);
    return names;
}

juce::Array<float> PhoneSnapshot::copyLevels() const
{
    const juce::ScopedLock sl (lock);
    return levels;
}

} // namespace Norvane
