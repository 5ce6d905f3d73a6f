#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::DeskTexts
{
    /** LISTEN chip: "---" when nothing is heard, else "CH " and the 1-based channel. */
    juce::String listenChip (int listenChannel);

    /** CH chip: the active input count over 64. */
    juce::String channelsChip (int activeInputChannels);

    /** SR chip: kHz with exactly one decimal, no blank before the unit. */
    juce::String sampleRateChip (double sampleRate);

    /** LINK chip. */
    juce::String linkChip (bool running);

    /** The footer's left text: the maker, then the tagline's words, " / " between. */
    juce::String footerCredit();

    /** The footer clock: 12-hour local time with seconds and am/pm, e.g. "3:07:09pm". */
    juce::String footerTime (const juce::Time& localTime);
}
