#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Norvane
{

/** The raw receiver log window's content: a snapshot of every source's
    protocol log that never updates. Message thread. */
namespace RawReceiverLog
{
    inline const juce::String windowTitle { "RF receiver raw log" };
    constexpr juce::uint32 backgroundArgb = 0xFF0A121F;
    constexpr juce::uint32 textArgb = 0xFFF5EDD8;

    /** The set's raw log lines, then the hint that the text is a snapshot. */
    juce::String text (const juce::StringArray& rawLogLines);

    /** A read-only 640 x 480 editor showing that text. */
    std::unique_ptr<juce::TextEditor> makeView (const juce::StringArray& rawLogLines);
}

} // namespace Norvane
