#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace Norvane
{

/** presets.json: a JSON array of named snapshots of the grid's look (the 64
    labels, the 64 colours, the meter style). The list is held as a juce::var
    array, exactly as the file gives it, so that elements the desk does not
    understand survive a rewrite. Pure functions; any thread.
*/
namespace MeterPresets
{
    constexpr const char* fileName = "presets.json";

    /** The title of a preset that has no name member. */
    constexpr const char* unnamedTitle = "(unnamed)";

    /** A presets file nests two levels; anything much deeper is damage. */
    constexpr int maxNesting = 32;

    /** More presets than 4 MB of real ones could hold, and more members in
        one object than any preset has, are damage: refused before JUCE's
        reader, whose time grows with the square of an object's members,
        takes them. The bound on entries holds for every array. */
    constexpr int maxPresets = 10000;
    constexpr int maxMembers = 1000;

    /** The SETUP menu lists this many presets; the file keeps them all. */
    constexpr int maxListed = 100;

    /** The presets a file's text holds: its array, or nothing when the text is
        not a JSON array (malformed, nested deeper than maxNesting, an array
        of more than maxPresets entries or an object of more than maxMembers,
        another kind of value). */
    std::optional<juce::var> parse (const juce::String& text);

    /** The file's text: the array in JUCE's multi-line JSON form. */
    juce::String toText (const juce::var& presets);

    /** A preset of the grid's look. Line breaks inside a label become blanks:
        the labels are stored one per line. */
    juce::var makePreset (const juce::String& name,
                          const std::array<juce::String, 64>& labels,
                          const std::array<juce::uint32, 64>& colours,
                          int meterStyle);

    /** The name member as text; empty when missing or not an object. */
    juce::String nameOf (const juce::var& preset);

    /** What the menu shows: the name, or unnamedTitle without a name member. */
    juce::String titleOf (const juce::var& preset);

    /** Replaces the first preset of the same name (exact, case-sensitive)
        where it stands, or appends the preset. */
    void store (juce::var& presets, const juce::var& preset);

    /** Removes every preset of that name. */
    void removeAll (juce::var& presets, const juce::String& name);

    /** What applying a preset does to the grid. */
    struct Look
    {
        /** A new label per channel; nothing where the preset leaves it alone. */
        std::array<std::optional<juce::String>, 64> labels;

        /** Every channel's colour; 0 (none) beyond the preset's colours. */
        std::array<juce::uint32, 64> colours {};

        int meterStyle = 1;
    };

    /** The look a preset gives, any element of the array included: members
        that are missing change no label, give no colour and keep the current
        meter style. */
    Look lookOf (const juce::var& preset, int currentMeterStyle);
}

} // namespace Norvane
