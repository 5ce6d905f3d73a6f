#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "audio/ReplayViewRules.h"
#include "look/DeskLookAndFeel.h"
#include "platform/FileSaveDialog.h"

#include <vector>

namespace Norvane
{

class AudioEngine;
class ThemeBroadcaster;

/** The "Instant Replay" window's content: one channel's recorded history as a
    min/max waveform over the last 5 minutes, 60 s or 15 s (timed at the rate
    the history was recorded at), with a time scale,
    a click-to-place cursor with its time and level, and exports of the
    history as WAV and of the view as PNG. It copies the history once a
    second. Message thread only. */
class ReplayView final : public juce::Component,
                         private juce::Timer
{
public:
    ReplayView (AudioEngine* engine, ThemeBroadcaster* theme, int channelIndex, const juce::String& channelName);
    ~ReplayView() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Copies the history anew and rebuilds the waveform. */
    void refresh();

    /** "Export WAV": asks where, then writes the history (nothing while none
        is recorded; the button is disabled then). */
    void exportWav();

    /** "Snapshot PNG": takes a picture of the view now, asks where, writes it. */
    void exportSnapshot();

    /** Ends an open save dialog as cancelled, one in a process of its own
        included; nothing is written. */
    void closeSaveDialog() { chooser.reset(); }

    static juce::Font makeFont (float height, bool bold);

    static constexpr int refreshPeriodMs = 1000;

    int getChannelIndex() const noexcept { return channelIndex; }
    const juce::String& getChannelName() const noexcept { return channelName; }
    int getRecordedSamples() const noexcept { return recordedSamples; }
    int getRecordedRate() const noexcept { return recordedRate; }
    int getRangeSeconds() const noexcept { return ReplayViewRules::rangeSeconds (rangeCombo.getSelectedId()); }
    const std::vector<ReplayViewRules::Peak>& getPeaks() const noexcept { return peaks; }
    juce::Rectangle<int> getWaveArea() const noexcept { return waveArea; }
    float getCursorX() const noexcept { return cursorX; }
    juce::ComboBox& getRangeCombo() noexcept { return rangeCombo; }
    juce::TextButton& getExportWavButton() noexcept { return exportWavButton; }
    juce::TextButton& getSnapshotButton() noexcept { return snapshotButton; }

private:
    void timerCallback() override;
    void onRangeChanged();
    void rebuildPeaks();
    void placeCursor (const juce::MouseEvent& event);
    void writeWavFile (const juce::File& file);
    void openDialog (const juce::String& title, const juce::File& proposed, const juce::String& patterns,
                     std::function<void (const juce::File&)> onChosen);

    // Declared first so that it outlives the controls that draw with it.
    DeskLookAndFeel look;

    AudioEngine* engine;
    ThemeBroadcaster* theme;
    int channelIndex;
    juce::String channelName;

    juce::AudioBuffer<float> buffer;
    int recordedSamples = 0;
    int recordedRate = 0;
    std::vector<ReplayViewRules::Peak> peaks;
    juce::Rectangle<int> waveArea;
    float cursorX = -1.0f;

    juce::ComboBox rangeCombo;
    juce::TextButton exportWavButton { "Export WAV" };
    juce::TextButton snapshotButton { "Snapshot PNG" };

    // The export dialog last opened; replaced by the next one.
    std::unique_ptr<FileSaveDialog::Chooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReplayView)
};

} // namespace Norvane
