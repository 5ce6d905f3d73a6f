#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "rf/RawLogView.h"
#include "rf/RfSourceSet.h"

namespace Norvane
{

/** The raw receiver log window's content: a snapshot of every source's
    protocol log that never updates. Message thread. */
namespace RawReceiverLog
{
    inline const juce::String windowTitle { "RF receiver raw log" };
    constexpr juce::uint32 backgroundArgb = 0xFF0A121F;
    constexpr juce::uint32 textArgb = 0xFFF5EDD8;

    /** What the window shows at most: the newest lines of every source
        even when one of them talks a lot. */
    constexpr size_t maxTextBytes = 128 * 1024;

    /** The set's raw log lines, then the hint that the text is a snapshot;
        at most maxTextBytes of UTF-8 in all. */
    juce::String text (const RfSourceSet& sources);

    /** A 640 x 480 view of that text, one entry on each line. */
    std::unique_ptr<RawLogView> makeView (const RfSourceSet& sources);
    std::unique_ptr<RawLogView> makeView (const juce::String& text);
}

} // namespace Norvane
