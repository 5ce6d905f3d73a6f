#pragma once

namespace Norvane
{

/** Levels as a level meter draws them: rms and peak clamped to 0..1, hold as
    given (a hold above 1 lies above the meter), each 0 when not finite. */
struct MeterLevels
{
    float rms = 0.0f, peak = 0.0f, hold = 0.0f;
    bool clip = false;

    static MeterLevels fromInputs (float rms, float peak, float hold, bool clip) noexcept;

    /** True when the hold mark shows in the clip colour rather than the normal one. */
    bool holdShowsClip() const noexcept { return clip && hold > 0.97f; }
};

} // namespace Norvane
