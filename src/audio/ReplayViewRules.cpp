/*
 * Computes from plain numbers everything the replay window places or prints: the range length, the
 * rectangles of its parts, one min/max envelope per waveform column over the newest part of the
 * history, and the header, scale, cursor and file-name texts. Nothing keeps state between calls;
 * the view passes in its current size, samples and cursor each time.
 */
#include "audio/ReplayViewRules.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Norvane::ReplayViewRules
{

int rangeSeconds (int rangeComboId) noexcept
{
    switch (rangeComboId)
    {
        case RangeId::sixtySeconds:   return 60;
        case RangeId::fifteenSeconds: return 15;
        // Any other id, including 0 for no selection, gives the full 300 s.
        default:                      return 300;
    }
}

Layout layout (int width, int height) noexcept
{
    constexpr int margin = 12;
    const int innerWidth = std::max (0, width - 2 * margin);
    const int innerHeight = std::max (0, height - 2 * margin);
    const int rowHeight = std::min (26, innerHeight);

    Layout result;
    int x = margin;
    int left = innerWidth;

    // Each piece of the row takes what it wants of what is left, never more.
    const auto take = [&] (int wanted)
    {
        const int got = std::min (wanted, left);
        const juce::Rectangle<int> piece (x, margin, got, rowHeight);
        x += got;
        left -= got;
        return piece;
    };

    // With a width of 300, 276 is left inside. The combo takes 140, the gaps 8 each and the WAV
    // button 110, so the snapshot button gets only the last 10.
    result.rangeCombo = take (140);
    take (8);
    result.exportWavButton = take (110);
    take (8);
    result.snapshotButton = take (120);

    // Starts 400 pixels in whatever the controls took, and has no width below an inner width of
    // 400.
    result.header = { margin + 400, margin, std::max (0, innerWidth - 400), rowHeight };
    // At a height of 320 the row is 26 tall, so the waveform starts at 46 and is 254 tall. It ends
    // at 300, leaving 20 under it.
    result.waveArea = { margin, rowHeight + 20, innerWidth, std::max (0, innerHeight - rowHeight - 16) };
    return result;
}

void buildPeaks (const float* samples, int numSamples, int sampleRate, int seconds, int columns, std::vector<Peak>& peaks)
{
    peaks.clear();

    if (columns < 1 || numSamples < 1 || samples == nullptr || sampleRate < 1)
        return;

    // 64-bit because seconds times rate can pass the int range: 300 s at the top stored rate of
    // 8388607 Hz is about 2.5 billion.
    const auto total = (juce::int64) numSamples;
    const auto shown = std::min ((juce::int64) seconds * sampleRate, total);
    const auto start = total - shown;
    peaks.resize ((size_t) columns);

    for (juce::int64 j = 0; j < columns; ++j)
    {
        // With 1000 samples shown over 4 columns, column 0 reads samples 0..250 and column 3 reads
        // 750..999, its +1 clamped at the end. From always stays below total, so each column reads
        // at least one sample even when there are fewer samples than columns.
        const auto from = start + j * shown / columns;
        const auto to = std::min (start + (j + 1) * shown / columns + 1, total);
        const auto range = juce::FloatVectorOperations::findMinAndMax (samples + from, (int) (to - from));
        peaks[(size_t) j] = { std::min (range.getStart(), 0.0f), std::max (range.getEnd(), 0.0f) };
    }
}

double recordedSeconds (int recordedSamples, int sampleRate) noexcept
{
    return sampleRate > 0 ? (double) recordedSamples / sampleRate : 0.0;
}

juce::String headerText (int channelIndex, const juce::String& channelName, int recordedSamples, int sampleRate)
{
    return "CH " + juce::String (channelIndex + 1) + "  " + channelName
         + juce::String::fromUTF8 ("   \xe2\x80\x94   ")
         + juce::String (recordedSeconds (recordedSamples, sampleRate), 1) + " s recorded";
}

juce::String scaleLabel (int seconds, int index)
{
    // Exact for all three ranges: with 15 s, index 1 gives "-12s".
    return juce::String (-(seconds * (5 - index)) / 5) + "s";
}

float shownCursorOffset (float cursorX, int waveWidth) noexcept
{
    return juce::jlimit (0.0f, (float) std::max (0, waveWidth - 1), cursorX);
}

float levelDb (const Peak& peak) noexcept
{
    const float amplitude = std::max (std::abs (peak.max), std::abs (peak.min));
    // An amplitude of 0.5 gives about -6.0 dB. 1e-5 is already -100 dB, so -120 keeps silence
    // apart from the floor.
    return amplitude <= 1.0e-5f ? -120.0f : std::max (20.0f * std::log10 (amplitude), -100.0f);
}

juce::String cursorText (int seconds, float cursorX, int waveWidth, const std::vector<Peak>& peaks)
{
    const float offset = shownCursorOffset (cursorX, waveWidth);
    // With 60 s over 600 pixels, an offset of 150 reads -45.00 s. A waveform of no width reads as
    // the oldest edge.
    const double time = waveWidth > 0 ? -seconds * (1.0 - offset / waveWidth) : -(double) seconds;

    float level = -120.0f;

    if (! peaks.empty())
        level = levelDb (peaks[(size_t) juce::jlimit (0, (int) peaks.size() - 1, (int) offset)]);

    return juce::String (time, 2) + " s   " + juce::String (level, 1) + " dB";
}

juce::String exportFileName (int channelIndex, const juce::String& extension)
{
    return "tavix-ch" + juce::String (channelIndex + 1) + "-replay." + extension;
}

} // namespace Norvane::ReplayViewRules
