/*
 * Shows one input channel's recorded history in a window: a timer copies the history from the
 * audio engine once a second, turns it into one min/max column per pixel of the waveform area
 * through ReplayViewRules, and repaints. The copied buffer, its sample count and rate, the column
 * list and the waveform rectangle are shared by refresh, layout, mouse handling and drawing. Any
 * change to the range, the size or the history rebuilds the columns. Exports go through a save
 * dialog the view owns, and ReplayExport writes the chosen file, with a warning when that fails.
 */
#include "audio/ReplayView.h"

#include "audio/AudioEngine.h"
#include "audio/ReplayExport.h"
#include "look/Fonts.h"
#include "look/ThemeBroadcaster.h"
#include "platform/FileSaveDialog.h"
#include "platform/MessageBoxes.h"
#include "platform/PlatformFolders.h"

namespace Norvane
{
namespace
{
    // Each title serves both its dialog and its failure notice, so a warning names the export that
    // failed.
    const juce::String wavDialogTitle ("Export replay audio");
    const juce::String pngDialogTitle ("Export snapshot");

    /** An export that did not happen must not look like one that did. */
    void warnNotWritten (const juce::String& title, const juce::File& file)
    {
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, title,
                                        "The file could not be written:\n" + file.getFullPathName());
    }

    // The desktop folder joined with the rules' name: channel index 9 with "wav" gives
    // tavix-ch10-replay.wav there.
    juce::File proposedFile (int channelIndex, const juce::String& extension)
    {
        return PlatformFolders::desktop().getChildFile (ReplayViewRules::exportFileName (channelIndex, extension));
    }

    /** Each colour component divided by 1.3. */
    juce::Colour dimmed (juce::Colour colour)
    {
        // Truncates rather than rounds: a component of 200 becomes 153. Alpha is passed through
        // unchanged.
        const auto scale = [] (juce::uint8 component) { return (juce::uint8) ((float) component / 1.3f); };
        return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
    }
}

ReplayView::ReplayView (AudioEngine* audioEngine, ThemeBroadcaster* themeBroadcaster, int channel, const juce::String& name)
    : engine (audioEngine),
      theme (themeBroadcaster),
      channelIndex (channel),
      channelName (name)
{
    // The controls keep the colours of the theme they were opened in; the
    // painted parts follow the theme.
    const auto& palette = theme->palette();
    look.setMenuPalette (palette);
    look.setColour (juce::TextButton::buttonColourId, palette[PaletteRole::chipFill]);
    look.setColour (juce::TextButton::textColourOffId, palette[PaletteRole::primaryText]);
    look.setColour (juce::ComboBox::backgroundColourId, palette[PaletteRole::chipFill]);
    look.setColour (juce::ComboBox::textColourId, palette[PaletteRole::primaryText]);
    look.setColour (juce::ComboBox::arrowColourId, palette[PaletteRole::secondaryText]);
    look.setColour (juce::ComboBox::outlineColourId, palette[PaletteRole::outline]);
    setLookAndFeel (&look);

    rangeCombo.addItem ("Full (5 min)", ReplayViewRules::RangeId::full);
    rangeCombo.addItem ("60 s", ReplayViewRules::RangeId::sixtySeconds);
    rangeCombo.addItem ("15 s", ReplayViewRules::RangeId::fifteenSeconds);
    rangeCombo.setSelectedId (ReplayViewRules::RangeId::full, juce::dontSendNotification);
    rangeCombo.onChange = [this] { onRangeChanged(); };

    exportWavButton.onClick = [this] { exportWav(); };
    snapshotButton.onClick = [this] { exportSnapshot(); };

    addAndMakeVisible (rangeCombo);
    addAndMakeVisible (exportWavButton);
    addAndMakeVisible (snapshotButton);

    // Runs before setSize, while waveArea is still empty, so it fills the buffer and the button
    // state but builds no columns. The resized call that setSize makes builds the first ones.
    refresh();
    startTimer (refreshPeriodMs);
    setSize (760, 320);
}

ReplayView::~ReplayView()
{
    // The dialog's callback captures this, so the dialog is ended first, before the timer or the
    // look are let go.
    chooser.reset();
    stopTimer();
    // The look is a member destroyed after this body runs, so the component must stop pointing at
    // it here.
    setLookAndFeel (nullptr);
}

juce::Font ReplayView::makeFont (float height, bool bold)
{
    return jetbrainsFont (height, bold);
}

void ReplayView::timerCallback()
{
    refresh();
}

void ReplayView::refresh()
{
    // The returned count is 0 when nothing is recorded, and every later reader of buffer checks it
    // before touching the samples.
    recordedSamples = engine->copyReplay (channelIndex, buffer, &recordedRate);

    // With nothing recorded the button would do nothing: it must not look
    // as if it could.
    exportWavButton.setEnabled (recordedSamples > 0);
    rebuildPeaks();
    repaint();
}

void ReplayView::onRangeChanged()
{
    rebuildPeaks();
    repaint();
}

void ReplayView::rebuildPeaks()
{
    const float* samples = recordedSamples > 0 ? buffer.getReadPointer (0) : nullptr;
    // One column per pixel of waveArea's width. A width of 0 (before the first layout) or no
    // samples leaves peaks empty, which paint shows as the placeholder text.
    ReplayViewRules::buildPeaks (samples, recordedSamples, recordedRate, getRangeSeconds(), waveArea.getWidth(), peaks);
}

void ReplayView::resized()
{
    const auto parts = ReplayViewRules::layout (getWidth(), getHeight());
    rangeCombo.setBounds (parts.rangeCombo);
    exportWavButton.setBounds (parts.exportWavButton);
    snapshotButton.setBounds (parts.snapshotButton);
    // Kept for rebuildPeaks, placeCursor and paint. The columns depend on its width, so they are
    // rebuilt right after.
    waveArea = parts.waveArea;
    rebuildPeaks();
}

void ReplayView::mouseDown (const juce::MouseEvent& event)
{
    placeCursor (event);
}

void ReplayView::mouseDrag (const juce::MouseEvent& event)
{
    placeCursor (event);
}

void ReplayView::placeCursor (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    // Clicks outside the waveform are ignored, so a drag that leaves it keeps the cursor at its
    // last point inside.
    if (waveArea.contains (position))
    {
        // Measured from the waveform's left edge, which makes it the column index the cursor
        // readout looks up.
        cursorX = (float) (position.x - waveArea.getX());
        repaint();
    }
}

void ReplayView::paint (juce::Graphics& g)
{
    const auto& palette = theme->palette();
    const auto parts = ReplayViewRules::layout (getWidth(), getHeight());

    g.fillAll (palette[PaletteRole::windowBackground]);

    g.setColour (dimmed (palette[PaletteRole::buttonFill]));
    g.fillRoundedRectangle (waveArea.toFloat(), 4.0f);

    g.setColour (palette[PaletteRole::accent]);
    g.setFont (makeFont (15.0f, true));
    g.drawText (ReplayViewRules::headerText (channelIndex, channelName, recordedSamples, recordedRate), parts.header,
                juce::Justification::centredRight, true);

    if (peaks.empty())
    {
        g.setColour (palette[PaletteRole::secondaryText]);
        g.setFont (makeFont (13.0f, false));
        g.drawText ("Recording... history appears here as it accumulates.", waveArea, juce::Justification::centred, true);
        return;
    }

    const auto area = waveArea.toFloat();
    const float x0 = area.getX(), y0 = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float mid = y0 + h * 0.5f;
    // 4 pixels keep full-scale peaks off the edges: with h at 200, amp is 96, and a peak of 0.5
    // reaches 48 pixels above the middle.
    const float amp = h * 0.5f - 4.0f;

    // Positive samples go up; every column is at least one pixel tall.
    g.setColour (palette[PaletteRole::green].withAlpha ((juce::uint8) 230));

    for (size_t j = 0; j < peaks.size(); ++j)
    {
        const float top = mid - amp * peaks[j].max;
        const float bottom = std::max (top + 1.0f, mid - amp * peaks[j].min);
        g.fillRect (juce::Rectangle<float> (x0 + (float) j, top, 1.0f, bottom - top));
    }

    const int seconds = getRangeSeconds();
    g.setFont (makeFont (10.0f, false));

    for (int i = 0; i <= 5; ++i)
    {
        // Six lines at fifths of the width, from the oldest edge (i 0) to now (i 5). Each label
        // box is 48 pixels wide, centred on its line, along the waveform's bottom.
        const float gx = x0 + (float) i * w / 5.0f;

        g.setColour (palette[PaletteRole::outline].withAlpha ((juce::uint8) 128));
        if (h > 0.0f)
            g.fillRect (juce::Rectangle<float> ((float) (int) gx, y0, 1.0f, h));

        g.setColour (palette[PaletteRole::secondaryText]);
        g.drawText (ReplayViewRules::scaleLabel (seconds, i),
                    juce::Rectangle<int> ((int) gx - 24, (int) (y0 + h) - 14, 48, 12), juce::Justification::centred, true);
    }

    if (cursorX >= 0.0f)
    {
        // A window that shrank keeps the cursor's offset; it is drawn at the
        // waveform's edge rather than in the margin.
        const float shown = ReplayViewRules::shownCursorOffset (cursorX, waveArea.getWidth());

        g.setColour (palette[PaletteRole::amber]);
        if (h > 0.0f)
            g.fillRect (juce::Rectangle<float> ((float) (int) (x0 + shown), y0, 1.0f, h));

        g.setFont (makeFont (12.0f, true));
        g.drawText (ReplayViewRules::cursorText (seconds, cursorX, waveArea.getWidth(), peaks),
                    juce::Rectangle<float> (x0 + 6.0f, y0 + 4.0f, std::max (0.0f, w - 12.0f), std::max (0.0f, h - 8.0f)),
                    juce::Justification::topLeft, true);
    }
}

void ReplayView::exportWav()
{
    // Guards direct calls too, not only the button, which refresh disables in this case.
    if (recordedSamples <= 0)
        return;

    openDialog (wavDialogTitle, proposedFile (channelIndex, "wav"), "*.wav", [this] (const juce::File& file)
    {
        // An empty File means the dialog was cancelled, so nothing is written.
        if (file != juce::File())
            writeWavFile (file);
    });
}

void ReplayView::openDialog (const juce::String& title, const juce::File& proposed, const juce::String& patterns,
                             std::function<void (const juce::File&)> onChosen)
{
    // The view owns its dialog: closing the window closes the dialog with it,
    // so the answer never reaches a view that is gone.
    chooser.reset();
    chooser = FileSaveDialog::get().chooseFileToSave (title, proposed, patterns, std::move (onChosen));
}

void ReplayView::writeWavFile (const juce::File& file)
{
    // The history as of the last refresh before the user confirmed.
    const float* samples = recordedSamples > 0 ? buffer.getReadPointer (0) : nullptr;

    // recordedSamples and recordedRate are read together with the buffer they were copied with. A
    // failure is reported rather than left silent.
    if (! ReplayExport::writeWav (file, samples, recordedSamples, recordedRate))
        warnNotWritten (wavDialogTitle, file);
}

void ReplayView::exportSnapshot()
{
    // The picture is taken before the dialog opens and travels by value in the callback. What is
    // saved is the view as it was when asked, and the callback uses nothing of the view.
    const auto picture = createComponentSnapshot (getLocalBounds(), true, 1.0f);

    openDialog (pngDialogTitle, proposedFile (channelIndex, "png"), "*.png", [picture] (const juce::File& file)
    {
        if (file == juce::File())
            return;

        if (! ReplayExport::writePng (file, picture))
            warnNotWritten (pngDialogTitle, file);
    });
}

} // namespace Norvane
