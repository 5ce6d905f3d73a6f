#pragma once

#include <juce_graphics/juce_graphics.h>

#include "look/ThemePalette.h"

#include <optional>

namespace Norvane
{

/** The channel cell's audio-side rules, apart from any painting: level state,
    meter scale, texts and prep badges. Pure functions; any thread. */
namespace CellRules
{
    /** 0 silent, 1 signal, 2 hot, 3 clip. */
    namespace LevelState
    {
        constexpr int silent = 0;
        constexpr int signal = 1;
        constexpr int hot    = 2;
        constexpr int clip   = 3;
    }

    /** From the smoothed peak: below -60 dB (or not finite) silent, from -6 dB
        hot, from -1 dB clip, else signal. The engine's clipping flag forces clip. */
    int levelState (float displayPeakDb, bool clipping) noexcept;

    /** The -60..0 dB scale as 0..1, clamped; a value that is not finite is 0. */
    float meterNorm (float db) noexcept;

    /** The level a cell shows: the RMS in RMS mode, else the peak. */
    float shownLevelDb (int meterMode, float displayPeakDb, float displayRmsDb) noexcept;

    /** One decimal ("-12.3") for a finite level of -90 dB or more, else "---". */
    juce::String levelText (float db);

    /** The channel number as cells show it: index + 1 with two digits ("07"). */
    juce::String channelNumberText (int channelIndex);

    /** "DANTE 01" .. "DANTE 64": a cell's label until something else is applied. */
    juce::String defaultLabel (int channelIndex);

    /** Palette role of a prep status: 1 accent, 2 amber, 3 green, other grey. */
    int prepColourRole (int prep) noexcept;

    /** "DEP", "MIC", "CHK" for prep 1..3; "" otherwise. */
    juce::String prepShortText (int prep);

    /** "DEPLOYED", "MIC'D", "CHECKED" for prep 1..3; "" otherwise. */
    juce::String prepLongText (int prep);

    /** The alert flash's strength elapsedMs after it began: full at once,
        fading to nothing over fadeMs. Nothing once faded, and nothing for a
        negative time (a flash never sticks at full strength). */
    std::optional<float> flashAlpha (juce::int64 elapsedMs, juce::int64 fadeMs = 700) noexcept;

    /** A rename dialog's text, trimmed at both ends; nothing when only blanks remain. */
    std::optional<juce::String> renamedLabel (const juce::String& entered);
}

} // namespace Norvane
