#pragma once

namespace Norvane
{

/** Input channels the engine meters and records; channels are 0..63 inside. */
constexpr int numAudioChannels = 64;

constexpr bool isAudioChannel (int channel) noexcept { return channel >= 0 && channel < numAudioChannels; }

/** Which of a meter record's two levels cells and phones show. Held as an int
    (an atomic on the engine), so these are the int values. */
namespace MeterMode
{
    constexpr int peak = 0;
    constexpr int rms  = 1;
}

/** How eagerly crackle is detected; held as an int (settings key "crackleSens"). */
namespace CrackleSensitivity
{
    constexpr int off  = 0;
    constexpr int low  = 1;
    constexpr int high = 2;
}

} // namespace Norvane
