// Renders channel cells in many states into one PNG per theme, for looking at
// the painting by eye: grid and page cells with and without telemetry, warning
// strips, prep badges, listening, clipping and flashes, and two solo cells.
// Usage: tavix-cell-gallery [output folder] [meter style 0..2]
#include "grid/CellPainting.h"
#include "grid/RfTrendHistory.h"
#include "look/MeterStyle.h"
#include "platform/DisplayPreparation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    using namespace Norvane;

    // Each variant from 0 to 7 gives its own mix of states: 3 has no transmitter and an empty
    // model, 1 is muted, 5 shows interference with a weak RSSI, and 4 has zero RF bars. Even
    // variants are encrypted. The battery tables repeat every six variants, so 6 and 7 reuse the
    // bars and minutes of 0 and 1.
    RfChannelTelemetry telemetry (int variant)
    {
        RfChannelTelemetry t;
        t.txPresent = variant != 3;
        t.txModel = variant == 3 ? "" : "AD2";
        t.frequencyMHz = 470.125 + variant * 1.5;
        t.batteryBars = std::array { 5, 1, 3, -1, 4, 2 }[(size_t) (variant % 6)];
        t.batteryMinutes = std::array { 240, 35, 12, -1, 180, 60 }[(size_t) (variant % 6)];
        t.batteryHealth = 92;
        t.batteryType = "LION";
        t.rssiDbm = variant == 5 ? -100.0f : -70.0f;
        t.rfBars = variant == 4 ? 0 : 4;
        t.rfLevelA = 30 + 8 * variant;
        t.rfLevelB = 20 + 5 * variant;
        // The three lit bits move up with variant % 3 and are cut to five bits: variant 1 gives
        // 0b01110 (14) and variant 5 gives 0b11100 (28). Variant 2 sends -1 for both antennas
        // instead.
        t.rfLedsA = variant == 2 ? -1 : (0b00111 << (variant % 3)) & 31;
        t.rfLedsB = variant == 2 ? -1 : 0b00011;
        t.quality = variant % 6;
        t.antenna = variant % 4;
        t.muted = variant == 1;
        t.interference = variant == 5;
        t.encrypted = variant % 2 == 0;
        return t;
    }

    void renderSheet (const ThemePalette& palette, int style, const juce::File& file)
    {
        constexpr int gridW = 192, gridH = 100, pageW = 389, pageH = 417, gap = 8;
        // The width fits four page cells with gaps: 4 × 397 + 8 = 1596. The height is 2 × 108 +
        // 417 + 16 + 600 = 1249, and the last 600 px hold the 580-px solo cells.
        juce::Image sheet (juce::Image::ARGB, 4 * (pageW + gap) + gap, 2 * (gridH + gap) + pageH + 2 * gap + 600, true);
        juce::Graphics g (sheet);
        g.fillAll (palette[PaletteRole::windowBackground]);

        std::array<RfChannelTelemetry, 8> records;
        std::array<RfTrendHistory, 8> histories;

        // Each channel's history gets 30 samples, 2500 apart, and the variant advances every five
        // samples from i. For i = 0, samples 0–4 use variant 0 and sample 12 uses variant 2.
        // Sample 12 then blanks the LEDs and bars and drops the transmitter, to put a gap in each
        // trend.
        for (int i = 0; i < 8; ++i)
        {
            records[(size_t) i] = telemetry (i);
            for (int p = 0; p < 30; ++p)
            {
                auto t = telemetry ((i + p / 5) % 6);
                if (p == 12)
                    t.rfLedsA = t.rfLedsB = t.rfBars = -1, t.txPresent = false;
                histories[(size_t) i].offer (t, 2500 * p);
            }
        }

        // The channel index picks the case shown. Channels 0 and 7 have no RF, 1 is listening, 2
        // has a long label, 3 clips, 4 has its own colour and 6 flashes red.
        const auto cellInput = [&] (int i, int w, int h, int mode)
        {
            CellPaintInput in;
            in.width = w;
            in.height = h;
            in.palette = &palette;
            in.meterStyle = style;
            in.channelIndex = i;
            in.sizeMode = mode;
            in.label = i == 2 ? "Lead Vocal Wireless Spare" : "DANTE " + juce::String (i + 1).paddedLeft ('0', 2);
            in.nameIsRouted = i % 3 == 0;
            in.listening = i == 1;
            in.prep = i % 4;
            in.colour = i == 4 ? 0xffe86ab8u : 0u;
            in.hasRf = i != 0 && i != 7;
            in.rf = &records[(size_t) i];
            in.history = &histories[(size_t) i];
            in.displayPeakDb = std::array { -120.0f, -18.0f, -4.0f, -0.5f, -30.0f, -12.0f, -45.0f, -8.0f }[(size_t) i];
            // RMS sits 8 dB under the peak and hold 3 dB over it. For channel 3 that gives a peak
            // of -0.5, RMS of -8.5 and hold of 2.5.
            in.displayRmsDb = in.displayPeakDb - 8.0f;
            in.holdDb = in.displayPeakDb + 3.0f;
            in.clipping = i == 3;
            if (i == 6)
            {
                in.flashAlpha = 0.8f;
                in.flashColour = palette[PaletteRole::red];
            }
            return in;
        };

        // The saved state puts the origin and clip back after each cell, so every cell is placed
        // in sheet coordinates. The clip keeps the painting inside the cell's box.
        const auto paintAt = [&] (const CellPaintInput& in, int x, int y)
        {
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (x, y);
            g.reduceClipRegion (0, 0, in.width, in.height);
            paintChannelCell (g, in);
        };

        for (int i = 0; i < 8; ++i)
            paintAt (cellInput (i, gridW, gridH, 0), gap + (i % 8) * (gridW + 6), gap);

        // The same eight cells again at 50 px high, in a second row under the first.
        for (int i = 0; i < 8; ++i)
            paintAt (cellInput (i, gridW, 50, 0), gap + (i % 8) * (gridW + 6), gap + gridH + gap);

        // Channels 2 to 5 as page cells in size mode 1.
        for (int i = 0; i < 4; ++i)
            paintAt (cellInput (i + 2, pageW, pageH, 1), gap + i * (pageW + gap), 2 * (gridH + gap) + gap);

        const auto soloY = 2 * (gridH + gap) + pageH + 2 * gap;
        // Two wide solo cells side by side: channel 5 has RF and interference, and channel 0 has
        // none.
        paintAt (cellInput (5, 2 * pageW, 580, 2), gap, soloY);
        paintAt (cellInput (0, 2 * pageW, 580, 2), 2 * (pageW + gap) + gap, soloY);

        // JUCE's FileOutputStream writes after a file's existing content, so the old sheet is
        // removed first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (sheet, out);
        std::cout << "Saved " << file.getFullPathName() << '\n';
    }
}

int main (int argc, char** argv)
{
    Norvane::prepareDisplayForWindows();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "."));
    // A style outside 0..2 is clamped, and text that is not a number reads as 0.
    const auto style = argc > 2 ? juce::jlimit (0, 2, juce::String (argv[2]).getIntValue()) : Norvane::MeterStyle::modern;
    folder.createDirectory();

    renderSheet (Norvane::darkPalette, style, folder.getChildFile ("cells-dark.png"));
    renderSheet (Norvane::lightPalette, style, folder.getChildFile ("cells-light.png"));
    return 0;
}
