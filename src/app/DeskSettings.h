#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace Norvane
{

/** The twelve values settings.json holds, with their built-in defaults, and
    the file's text form. */
struct DeskSettings
{
    /** The file is one flat object; a text nested deeper than this is
        malformed, refused before JUCE's parser recurses into it. */
    static constexpr int maxNesting = 8;

    /** The desk writes twelve flat members. Any object or array with more
        than this many is damage, refused before JUCE's reader, whose time
        grows with the square of an object's members, takes it. */
    static constexpr int maxMembers = 1000;

    bool qcLogging = true;
    bool qcVisual = true;
    bool qcAudible = true;
    juce::String pinHash;
    juce::String pinSalt;
    int autoLockMinutes = 0;
    int transport = 0;            // 0 Dante, 1 AVB
    int meterStyle = 1;           // a MeterStyle
    bool peakHoldPermanent = false;
    int crackleSensitivity = 0;   // 0 Off, 1 Low, 2 High
    std::array<int, 64> prep {};
    std::array<juce::uint32, 64> colours {};

    /** The file's text: a JSON object with the members in a fixed order, CR LF
        line breaks, no final line break. */
    juce::String toJsonText() const;

    /** Reads a file's text over these values. Members missing from the object
        take their defaults; prep and colours change only for the channels the
        text covers. Numbers are range-checked before they become ints: beyond
        the range, a clamped member clamps and the others take their defaults.
        Returns false, changing nothing, unless the text is a JSON object
        nested no deeper than maxNesting, with no object or array of more
        than maxMembers items. */
    bool applyJsonText (const juce::String& text);

    /** The prep string: one digit 0..3 per channel. */
    static juce::String encodePrep (const std::array<int, 64>& prep);

    /** The colours string: 64 lowercase hex numbers without leading zeros, ",". */
    static juce::String encodeColours (const std::array<juce::uint32, 64>& colours);

    /** Reads as many channels as the text covers, keeping the rest. */
    static void decodePrep (const juce::String& text, std::array<int, 64>& prep);
    static void decodeColours (const juce::String& text, std::array<juce::uint32, 64>& colours);
};

} // namespace Norvane
