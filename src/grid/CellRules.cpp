/*
 * Pure rules that turn a channel's smoothed levels, index, prep status, flash timing and rename
 * text into the states and strings a cell paints. Every function stands alone, with no shared
 * state, so a caller may use any of them in any order. The -60 dB floor appears in both levelState
 * and meterNorm, so a level that reads silent also sits at the meter's bottom.
 */
#include "grid/CellRules.h"

#include "audio/AudioModes.h"

#include <cmath>

namespace Norvane::CellRules
{

int levelState (float displayPeakDb, bool clipping) noexcept
{
    // The engine's flag is tested first, so a clip report wins even when the smoothed peak has
    // fallen below -60 dB.
    if (clipping)
        return LevelState::clip;

    // The finite test must come before the comparisons: NaN fails every one of them, so without it
    // a NaN level would fall through to signal.
    if (! std::isfinite (displayPeakDb) || displayPeakDb < -60.0f)
        return LevelState::silent;

    if (displayPeakDb >= -1.0f)
        return LevelState::clip;

    return displayPeakDb >= -6.0f ? LevelState::hot : LevelState::signal;
}

float meterNorm (float db) noexcept
{
    if (! std::isfinite (db))
        return 0.0f;

    // For example, -30 dB gives 30 / 60 = 0.5; -72 dB gives -0.2 and is clamped to 0; +3 dB gives
    // 1.05 and is clamped to 1.
    return juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f);
}

float shownLevelDb (int meterMode, float displayPeakDb, float displayRmsDb) noexcept
{
    return meterMode == MeterMode::rms ? displayRmsDb : displayPeakDb;
}

juce::String levelText (float db)
{
    if (! std::isfinite (db) || db < -90.0f)
        return "---";

    return juce::String (db, 1);
}

juce::String channelNumberText (int channelIndex)
{
    // paddedLeft only sets a minimum width. Index 6 gives "07", and index 99 gives "100".
    return juce::String (channelIndex + 1).paddedLeft ('0', 2);
}

juce::String defaultLabel (int channelIndex)
{
    return "DANTE " + channelNumberText (channelIndex);
}

int prepColourRole (int prep) noexcept
{
    switch (prep)
    {
        case 1:  return PaletteRole::accent;
        case 2:  return PaletteRole::amber;
        case 3:  return PaletteRole::green;
        default: return PaletteRole::grey;
    }
}

juce::String prepShortText (int prep)
{
    switch (prep)
    {
        case 1:  return "DEP";
        case 2:  return "MIC";
        case 3:  return "CHK";
        default: return {};
    }
}

juce::String prepLongText (int prep)
{
    switch (prep)
    {
        case 1:  return "DEPLOYED";
        case 2:  return "MIC'D";
        case 3:  return "CHECKED";
        default: return {};
    }
}

std::optional<float> flashAlpha (juce::int64 elapsedMs, juce::int64 fadeMs) noexcept
{
    if (elapsedMs < 0 || elapsedMs >= fadeMs)
        return std::nullopt;

    // For example, 350 ms into a 700 ms fade gives 1 - 0.5 = 0.5. A fadeMs of zero or less always
    // fails the test above, so the division never sees zero.
    return juce::jlimit (0.0f, 1.0f, 1.0f - (float) elapsedMs / (float) fadeMs);
}

std::optional<juce::String> renamedLabel (const juce::String& entered)
{
    auto trimmed = entered.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    return trimmed;
}

} // namespace Norvane::CellRules
