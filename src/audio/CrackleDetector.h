#pragma once

#include <cmath>
#include <optional>

namespace Norvane
{

/** How loud and how sudden a second-difference spike must be to count as a click. */
struct CrackleSettings
{
    float floor = 0.02f;
    float ratio = 40.0f;

    /** The settings for a CrackleSensitivity value; none when detection is off. */
    static std::optional<CrackleSettings> forSensitivity (int sensitivity) noexcept;
};

/** One channel's crackle detector.

    A click is a second difference that stands far above its running mean; a
    crackle is a second click within one window of the first. The state lives
    as long as the engine: device starts and sensitivity changes carry on from
    where it was. Touched by the input audio thread only.
*/
struct CrackleDetectorState
{
    static constexpr float meanWeight = 0.0005f;
    static constexpr float meanBias = 1.0e-6f;
    static constexpr int holdoffSamples = 256;
    static constexpr int windowSamples = 48000;

    float prev1 = 0.0f;
    float prev2 = 0.0f;
    float meanAbsD2 = 0.0f;
    int holdoff = 0;
    int clicksInWindow = 0;
    int windowRemaining = 0;

    /** Feeds one (finite) sample; true when it completes a crackle. */
    bool step (float sample, const CrackleSettings& settings) noexcept
    {
        const float d = sample - 2.0f * prev1 + prev2;
        prev2 = prev1;
        prev1 = sample;
        const float a = std::abs (d);
        meanAbsD2 += (a - meanAbsD2) * meanWeight;

        bool crackle = false;

        if (holdoff > 0)
            --holdoff;
        else if (a > settings.floor && a > (meanAbsD2 + meanBias) * settings.ratio)
            crackle = registerClick();

        if (windowRemaining > 0)
            --windowRemaining;

        return crackle;
    }

    /** Books a click that the caller has detected: starts the lock-out, opens a
        window when none is open, and tells whether this is the window's
        second click. */
    bool registerClick() noexcept
    {
        holdoff = holdoffSamples;

        if (windowRemaining <= 0)
        {
            windowRemaining = windowSamples;
            clicksInWindow = 0;
        }

        return ++clicksInWindow == 2;
    }
};

} // namespace Norvane
