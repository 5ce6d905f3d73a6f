#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Norvane
{

/** What the replay window shows, worked out without a window: where its parts
    go, the waveform's column envelopes, and its texts. Pure functions. */
namespace ReplayViewRules
{
    /** The range combo box's items. */
    namespace RangeId
    {
        constexpr int full = 1, sixtySeconds = 2, fifteenSeconds = 3;
    }

    /** The seconds shown across the waveform for a range item: 300 unless 60 s
        or 15 s is chosen. */
    int rangeSeconds (int rangeComboId) noexcept;

    struct Layout
    {
        juce::Rectangle<int> rangeCombo, exportWavButton, snapshotButton;
        juce::Rectangle<int> header, waveArea;
    };

    /** A 12-pixel margin all round; the controls in the top row, the header
        text right of them, the waveform below with 20 pixels under it. No
        part ever gets a negative size. */
    Layout layout (int width, int height) noexcept;

    /** One column of the waveform: the lowest and highest sample, both
        reaching at least to 0. */
    struct Peak
    {
        float min = 0.0f, max = 0.0f;
        bool operator== (const Peak&) const = default;
    };

    /** The newest rangeSeconds of a history recorded at sampleRate spread
        over the columns; each column takes in one sample of the next, so
        neighbours always join. Empty when there are no columns or no samples. */
    void buildPeaks (const float* samples, int numSamples, int sampleRate, int rangeSeconds, int columns,
                     std::vector<Peak>& peaks);

    /** The length of a history recorded at sampleRate; 0 without a rate. */
    double recordedSeconds (int recordedSamples, int sampleRate) noexcept;

    /** "CH 5  VOX   —   12.3 s recorded". */
    juce::String headerText (int channelIndex, const juce::String& channelName, int recordedSamples, int sampleRate);

    /** The label under grid line index 0..5: "-300s" ... "0s". */
    juce::String scaleLabel (int rangeSeconds, int index);

    /** Where the cursor is drawn and read: its offset kept inside a waveform
        of this width (a window that shrank keeps the offset it was given). */
    float shownCursorOffset (float cursorX, int waveWidth) noexcept;

    /** The level of a column in dB: -120 for silence, else at least -100. */
    float levelDb (const Peak& peak) noexcept;

    /** The readout beside the cursor: "-300.00 s   -6.0 dB". */
    juce::String cursorText (int rangeSeconds, float cursorX, int waveWidth, const std::vector<Peak>& peaks);

    /** The proposed export name: "tavix-ch10-replay.wav" for channel index 9. */
    juce::String exportFileName (int channelIndex, const juce::String& extension);
}

} // namespace Norvane
