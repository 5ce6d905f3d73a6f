#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** Channel labels and levels as the phones see them: rebuilt by the desk on
    the message thread, copied by phone connections on their own threads.
    The lock is held only to swap or copy the two lists, never while they
    are built or freed. */
class PhoneSnapshot final
{
public:
    PhoneSnapshot() = default;

    /** Message thread: puts new lists in place; the old ones are freed after
        the lock is released. */
    void replace (juce::StringArray newNames, juce::Array<float> newLevels);

    /** Any thread. */
    juce::StringArray copyNames() const;
    juce::Array<float> copyLevels() const;

private:
    juce::CriticalSection lock;
    juce::StringArray names;
    juce::Array<float> levels;

    JUCE_DECLARE_NON_COPYABLE (PhoneSnapshot)
};

} // namespace Norvane
