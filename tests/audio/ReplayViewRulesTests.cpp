/*
 * Table-driven checks of ReplayViewRules, which works on plain numbers and sample arrays, so no
 * window is needed: the layout at several sizes, the per-column peak envelopes, header, scale and
 * file-name texts, and the cursor readout. Each parameterised suite names its cases from the
 * case's name field.
 */
#include "audio/ReplayViewRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace Norvane
{
namespace
{
    using ReplayViewRules::Peak;
    using Rect = juce::Rectangle<int>;

    //==============================================================================
    struct LayoutCase
    {
        const char* name;
        int width, height;
        Rect combo, wav, snapshot, header, wave;
    };

    class ReplayLayoutTest : public testing::TestWithParam<LayoutCase> {};

    // Every part is compared as a whole rectangle, so both position and size are checked.
    TEST_P (ReplayLayoutTest, PlacesEveryPartInsideTheMarginsAndNeverNegative)
    {
        const auto& c = GetParam();
        const auto parts = ReplayViewRules::layout (c.width, c.height);

        EXPECT_EQ (parts.rangeCombo, c.combo);
        EXPECT_EQ (parts.exportWavButton, c.wav);
        EXPECT_EQ (parts.snapshotButton, c.snapshot);
        EXPECT_EQ (parts.header, c.header);
        EXPECT_EQ (parts.waveArea, c.wave);
    }

    // From the opened case: 12-pixel margins, a 26-high row of controls at y 12 with combo 140,
    // WAV 110 at x 160 and snapshot 120 at x 278, the header from x 412 to 12 short of the right
    // edge (760 - 12 - 412 = 336), and the wave from y 46 with a 20-pixel bottom gap (320 - 46 -
    // 20 = 254). Smaller sizes shrink widths and heights to zero, never below; the header's x
    // stays 412 throughout.
    INSTANTIATE_TEST_SUITE_P (Sizes, ReplayLayoutTest, testing::Values (
        LayoutCase { "opened", 760, 320, { 12, 12, 140, 26 }, { 160, 12, 110, 26 }, { 278, 12, 120, 26 },
                     { 412, 12, 336, 26 }, { 12, 46, 736, 254 } },
        LayoutCase { "rowJustFits", 410, 120, { 12, 12, 140, 26 }, { 160, 12, 110, 26 }, { 278, 12, 120, 26 },
                     { 412, 12, 0, 26 }, { 12, 46, 386, 54 } },
        LayoutCase { "snapshotSqueezed", 300, 100, { 12, 12, 140, 26 }, { 160, 12, 110, 26 }, { 278, 12, 10, 26 },
                     { 412, 12, 0, 26 }, { 12, 46, 276, 34 } },
        LayoutCase { "lowRow", 150, 40, { 12, 12, 126, 16 }, { 138, 12, 0, 16 }, { 138, 12, 0, 16 },
                     { 412, 12, 0, 16 }, { 12, 36, 126, 0 } },
        LayoutCase { "marginsOnly", 24, 24, { 12, 12, 0, 0 }, { 12, 12, 0, 0 }, { 12, 12, 0, 0 },
                     { 412, 12, 0, 0 }, { 12, 20, 0, 0 } },
        LayoutCase { "nothing", 0, 0, { 12, 12, 0, 0 }, { 12, 12, 0, 0 }, { 12, 12, 0, 0 },
                     { 412, 12, 0, 0 }, { 12, 20, 0, 0 } }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================
    constexpr int rate = 48000;

    /** Silence with a few marked samples. */
    std::vector<float> marked (int numSamples, std::vector<std::pair<int, float>> marks)
    {
        // Indices in marks must lie below numSamples; they are not checked.
        std::vector<float> samples ((size_t) numSamples, 0.0f);
        for (auto [index, value] : marks)
            samples[(size_t) index] = value;
        return samples;
    }

    struct PeaksCase
    {
        const char* name;
        std::function<std::vector<float>()> samples;
        int seconds, columns;
        std::vector<Peak> expected;
        int sampleRate = rate;
    };

    class ReplayPeaksTest : public testing::TestWithParam<PeaksCase> {};

    TEST_P (ReplayPeaksTest, OneEnvelopePerColumnOverTheNewestSeconds)
    {
        const auto& c = GetParam();
        const auto samples = c.samples();
        // Starting with a stale entry shows that buildPeaks replaces the vector's contents instead
        // of appending.
        std::vector<Peak> peaks { { -9.0f, 9.0f } };   // left over from an earlier build

        ReplayViewRules::buildPeaks (samples.data(), (int) samples.size(), c.sampleRate, c.seconds, c.columns, peaks);
        EXPECT_EQ (peaks, c.expected);
    }

    // Every envelope reaches zero, as the all-positive and all-negative cases show, and each
    // column also takes the first sample of the next one.
    INSTANTIATE_TEST_SUITE_P (Histories, ReplayPeaksTest, testing::Values (
        PeaksCase { "fewerSamplesThanColumns", [] { return std::vector<float> { 0.5f, -0.25f, 1.0f }; }, 300, 6,
                    { { 0.0f, 0.5f }, { -0.25f, 0.5f }, { -0.25f, 0.0f }, { -0.25f, 1.0f }, { 0.0f, 1.0f }, { 0.0f, 1.0f } } },
        // 30 s stretched over the full width; each column also takes the first
        // sample of the next one.
        PeaksCase { "thirtySecondsInFull", [] { return marked (30 * rate, { { 0, -1.0f }, { 360'000, 0.5f }, { 1'439'999, 0.75f } }); },
                    300, 4, { { -1.0f, 0.5f }, { 0.0f, 0.5f }, { 0.0f, 0.0f }, { 0.0f, 0.75f } } },
        PeaksCase { "thirtySecondsInFifteen", [] { return marked (30 * rate, { { 719'999, -0.9f }, { 720'000, 0.3f }, { 900'000, -0.2f } }); },
                    15, 4, { { -0.2f, 0.3f }, { -0.2f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } } },
        // At 44.1 kHz fifteen seconds are 661,500 samples: the mark just
        // before them stays out, the one at their start is in.
        PeaksCase { "fifteenSecondsAt44100", [] { return marked (20 * 44100, { { 220'499, -0.9f }, { 220'500, 0.4f } }); },
                    15, 3, { { 0.0f, 0.4f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } }, 44100 },
        PeaksCase { "noRate", [] { return std::vector<float> (100, 0.5f); }, 300, 4, {}, 0 },
        PeaksCase { "allPositiveStillReachesZero", [] { return std::vector<float> (100, 0.5f); }, 60, 4,
                    { { 0.0f, 0.5f }, { 0.0f, 0.5f }, { 0.0f, 0.5f }, { 0.0f, 0.5f } } },
        PeaksCase { "allNegativeStillReachesZero", [] { return std::vector<float> (100, -0.5f); }, 60, 2,
                    { { -0.5f, 0.0f }, { -0.5f, 0.0f } } },
        PeaksCase { "noColumns", [] { return std::vector<float> (100, 0.5f); }, 300, 0, {} },
        PeaksCase { "noSamples", [] { return std::vector<float>(); }, 300, 100, {} }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================
    TEST (ReplayViewTexts, RangeHeaderAndScale)
    {
        // Combo ids 1 to 3 give 300, 60 and 15 seconds; 0, for no selection, counts as the full
        // range.
        EXPECT_EQ (ReplayViewRules::rangeSeconds (1), 300);
        EXPECT_EQ (ReplayViewRules::rangeSeconds (2), 60);
        EXPECT_EQ (ReplayViewRules::rangeSeconds (3), 15);
        EXPECT_EQ (ReplayViewRules::rangeSeconds (0), 300) << "nothing chosen reads as the full range";

        // The zero-based channel is shown one-based, and seconds come from samples divided by rate
        // to one decimal: 600,000 / 48000 = 12.5 and 110,250 / 44100 = 2.5; a zero rate reads 0.0
        // instead of dividing.
        EXPECT_EQ (ReplayViewRules::headerText (4, "VOX-LEAD", 12 * rate + rate / 2, rate),
                   juce::String::fromUTF8 ("CH 5  VOX-LEAD   \xe2\x80\x94   12.5 s recorded"));
        EXPECT_EQ (ReplayViewRules::headerText (4, "VOX-LEAD", 2 * 44100 + 22050, 44100),
                   juce::String::fromUTF8 ("CH 5  VOX-LEAD   \xe2\x80\x94   2.5 s recorded"));
        EXPECT_EQ (ReplayViewRules::headerText (63, "", 0, 0), juce::String::fromUTF8 ("CH 64     \xe2\x80\x94   0.0 s recorded"));
        EXPECT_EQ (ReplayViewRules::headerText (0, "A", 14'400'000, rate), juce::String::fromUTF8 ("CH 1  A   \xe2\x80\x94   300.0 s recorded"));

        // Six lines from -seconds to 0 in steps of seconds / 5: 300 gives steps of 60 and 15 gives
        // steps of 3.
        const std::map<int, juce::StringArray> scales {
            { 300, { "-300s", "-240s", "-180s", "-120s", "-60s", "0s" } },
            { 60,  { "-60s", "-48s", "-36s", "-24s", "-12s", "0s" } },
            { 15,  { "-15s", "-12s", "-9s", "-6s", "-3s", "0s" } },
        };

        for (const auto& [seconds, labels] : scales)
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ (ReplayViewRules::scaleLabel (seconds, i), labels[i]) << seconds << " s, line " << i;

        // The channel in the file name is also one-based.
        EXPECT_EQ (ReplayViewRules::exportFileName (9, "wav"), "tavix-ch10-replay.wav");
        EXPECT_EQ (ReplayViewRules::exportFileName (9, "png"), "tavix-ch10-replay.png");
        EXPECT_EQ (ReplayViewRules::exportFileName (4, "wav"), "tavix-ch5-replay.wav");
    }

    struct CursorCase
    {
        const char* name;
        int seconds;
        float cursorX;
        int width;
        std::vector<Peak> peaks;
        const char* expected;
    };

    class ReplayCursorTest : public testing::TestWithParam<CursorCase> {};

    // Time is -seconds + seconds * x / width, for example -60 + 60 * 1 / 4 = -45, and the level is
    // the column's largest magnitude in dB, with a floor at -120.0.
    TEST_P (ReplayCursorTest, ReadsTimeAndLevelOfTheColumnUnderTheCursor)
    {
        const auto& c = GetParam();
        EXPECT_EQ (ReplayViewRules::cursorText (c.seconds, c.cursorX, c.width, c.peaks), c.expected);
    }

    // Columns 0 and 1 read -120.0 dB; column 2's largest magnitude, 0.5, reads -6.0 dB; column 3's
    // 1.0 reads 0.0 dB.
    const std::vector<Peak> quietThenLoud { { 0.0f, 0.0f }, { -0.000001f, 0.000001f }, { -0.5f, 0.25f }, { -1.0f, 1.0f } };

    // An offset of 500 is clamped to column 3 for both time and level, and with no peaks the
    // readout is the range start with the floor level.
    INSTANTIATE_TEST_SUITE_P (Readouts, ReplayCursorTest, testing::Values (
        CursorCase { "leftEdgeOnSilenceInFull", 300, 0.0f, 4, quietThenLoud, "-300.00 s   -120.0 dB" },
        CursorCase { "belowTheFloorIsSilence", 60, 1.0f, 4, quietThenLoud, "-45.00 s   -120.0 dB" },
        CursorCase { "halfScaleNegative", 15, 2.0f, 4, quietThenLoud, "-7.50 s   -6.0 dB" },
        CursorCase { "fullScale", 300, 3.0f, 4, quietThenLoud, "-75.00 s   0.0 dB" },
        // The window shrank under a cursor placed further right: read at the last column.
        CursorCase { "offsetBeyondAShrunkWaveform", 300, 500.0f, 4, quietThenLoud, "-75.00 s   0.0 dB" },
        CursorCase { "noPeaks", 300, 10.0f, 0, {}, "-300.00 s   -120.0 dB" }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    // Shown offsets are clamped to width - 1, so 500 in a 276-wide wave becomes 275, and a width
    // of zero gives 0.
    TEST (ReplayViewTexts, CursorIsShownInsideTheWaveform)
    {
        EXPECT_EQ (ReplayViewRules::shownCursorOffset (100.0f, 736), 100.0f);
        EXPECT_EQ (ReplayViewRules::shownCursorOffset (500.0f, 276), 275.0f);
        EXPECT_EQ (ReplayViewRules::shownCursorOffset (50.0f, 0), 0.0f);
    }
}
}
