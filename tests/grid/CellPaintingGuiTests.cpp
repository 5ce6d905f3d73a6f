/*
 * Pixel tests of the channel-cell painter and its text drawing. silentCell builds a baseline grid
 * cell, render paints it onto a black image of exactly the cell's size, and near compares a probed
 * pixel with a palette colour one RGB channel at a time. Each test changes one input on that
 * baseline (telemetry, border state, listening, flash, height, size mode) and checks the colour or
 * the ink at a chosen spot. The text tests draw the same string once through
 * juce::Graphics::drawText and once through drawCellText, and require identical images.
 */
#include "grid/CellPainting.h"
#include "grid/RfTrendHistory.h"
#include "look/Fonts.h"
#include "look/MeterStyle.h"

#include "MeterTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    // The painter and the expected colours read the same palette, so each expectation follows the
    // roles the painter draws with rather than fixed RGB values.
    const ThemePalette& palette = darkPalette;

    /** A silent grid cell of 192 x 100 (the 64 CH size at 1600 x 1000). */
    CellPaintInput silentCell (int width = 192, int height = 100, int sizeMode = 0)
    {
        // Only size, palette, style, size mode and label are set; every other field keeps its
        // default, and each test adds its one change on top of this.
        CellPaintInput in;
        in.width = width;
        in.height = height;
        in.palette = &palette;
        in.meterStyle = MeterStyle::modern;
        in.sizeMode = sizeMode;
        in.label = "DANTE 01";
        return in;
    }

    juce::Image render (const CellPaintInput& in)
    {
        // The image is exactly the cell's size with the cell painted at its origin, so probe
        // coordinates are cell coordinates.
        return Testing::renderImage (in.width, in.height, juce::Colours::black,
                                     [&] (juce::Graphics& g) { paintChannelCell (g, in); });
    }

    bool near (juce::Colour actual, juce::Colour expected, int tolerance = 6)
    {
        // Alpha is ignored and each channel may differ by the tolerance. For example, (100, 50, 0)
        // against (104, 55, 3) passes at the default 6 but fails at 2.
        return std::abs (actual.getRed() - expected.getRed()) <= tolerance
            && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
            && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
    }

    //==============================================================================
    struct StripCase
    {
        const char* name;
        int sizeMode;
        std::function<void (RfChannelTelemetry&)> change;
        // The palette role expected at the probe as a strip colour, or nullopt when the pixel must
        // stay the plain cell background.
        std::optional<int> expectedRole;
    };

    class WarningStripPaintTest : public testing::TestWithParam<StripCase> {};

    TEST_P (WarningStripPaintTest, DrawsTheStripDownTheLeftEdgeOfCompactCellsOnly)
    {
        RfChannelTelemetry t;
        GetParam().change (t);

        // Solo mode (2) gets a 400 x 300 cell; grid and page modes get the 192 x 100 grid size.
        auto in = silentCell (GetParam().sizeMode == 2 ? 400 : 192, GetParam().sizeMode == 2 ? 300 : 100, GetParam().sizeMode);
        in.hasRf = true;
        in.rf = &t;

        // Three pixels in from the left edge at mid-height, which these cases expect to lie inside
        // the strip whenever one is drawn.
        const auto probe = render (in).getPixelAt (3, in.height / 2);
        const auto background = palette[PaletteRole::buttonFill];

        // A strip is expected as its role colour at 0.9 alpha over buttonFill, within the default
        // tolerance. Without a strip, the pixel must match buttonFill within 2.
        if (GetParam().expectedRole.has_value())
            EXPECT_TRUE (near (probe, background.overlaidWith (palette[(size_t) *GetParam().expectedRole].withAlpha (0.9f))))
                << probe.toDisplayString (true);
        else
            EXPECT_TRUE (near (probe, background, 2)) << probe.toDisplayString (true);
    }

    // One low battery bar gives red in a grid cell, and 20 minutes left gives amber in page mode.
    // A healthy transmitter gives no strip, and solo mode gives none even with one bar.
    INSTANTIATE_TEST_SUITE_P (Cases, WarningStripPaintTest, testing::Values (
        StripCase { "oneBarIsRed", 0, [] (auto& r) { r.batteryBars = 1; }, PaletteRole::red },
        StripCase { "twentyMinutesIsAmberOnAPage", 1, [] (auto& r) { r.batteryMinutes = 20; }, PaletteRole::amber },
        StripCase { "healthyHasNone", 0, [] (auto& r) { r.batteryBars = 3; r.txPresent = true; r.rfBars = 4; }, std::nullopt },
        StripCase { "soloNeverHasOne", 2, [] (auto& r) { r.batteryBars = 1; }, std::nullopt }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST (CellPaint, TheBorderShowsListeningOverClipOverSignal)
    {
        // A 1 px line on the rectangle's edge covers half of pixel column 1.
        const auto halfOver = [] (int background, int border)
        { return palette[(size_t) background].interpolatedWith (palette[(size_t) border], 0.5f); };

        auto in = silentCell();
        // A silent cell has a buttonFill background with an outline border.
        EXPECT_TRUE (near (render (in).getPixelAt (1, 50), halfOver (PaletteRole::buttonFill, PaletteRole::outline)));

        in.displayPeakDb = -20.0f;
        // Signal changes both the background, to panelBackground, and the border colour, to
        // darkGreen.
        EXPECT_TRUE (near (render (in).getPixelAt (1, 50), halfOver (PaletteRole::panelBackground, PaletteRole::darkGreen)));

        in.clipping = true;
        // Clipping stays set from here on, so the next check shows listening winning over clipping
        // and not merely replacing signal. The full-strength borders get a looser tolerance of 12.
        EXPECT_TRUE (near (render (in).getPixelAt (1, 50), palette[PaletteRole::red], 12));

        in.listening = true;
        EXPECT_TRUE (near (render (in).getPixelAt (1, 50), palette[PaletteRole::listeningHighlight], 12));
    }

    TEST (CellPaint, ASilentListeningCellGetsTheListeningBackgroundTintedByItsColour)
    {
        auto in = silentCell();
        in.listening = true;
        // Listening lays translucentAccent at alpha 0x40 (about a quarter) over panelBackground.
        const auto listeningBackground = palette[PaletteRole::panelBackground]
                                             .overlaidWith (palette[PaletteRole::translucentAccent].withAlpha ((juce::uint8) 0x40));
        // Right of the label, left of the state dot: plain background.
        EXPECT_TRUE (near (render (in).getPixelAt (150, 22), listeningBackground, 2));

        // A cell colour tints the whole background at alpha 0x1a (about 10 %) and draws a band
        // along the top at 0xf2 (about 95 %), both over the listening background.
        in.colour = 0xffe85040;
        const auto image = render (in);
        EXPECT_TRUE (near (image.getPixelAt (150, 22), listeningBackground.overlaidWith (juce::Colour (0x1ae85040)), 2));
        EXPECT_TRUE (near (image.getPixelAt (96, 3), listeningBackground.overlaidWith (juce::Colour (0xf2e85040)), 4))
            << "the colour band along the top";
    }

    TEST (CellPaint, AFlashOutlinesTheCellAtItsStrength)
    {
        auto in = silentCell();
        in.flashColour = juce::Colours::yellow;
        in.flashAlpha = 1.0f;
        EXPECT_TRUE (near (render (in).getPixelAt (1, 50), juce::Colours::yellow, 12));

        // At half strength the border must be more than 40 away from yellow in some channel, so a
        // flash drawn at full strength regardless of alpha would fail.
        in.flashAlpha = 0.5f;
        const auto half = render (in).getPixelAt (1, 50);
        EXPECT_FALSE (near (half, juce::Colours::yellow, 40)) << half.toDisplayString (true);

        // With no flash alpha, nothing yellow may reach the border column.
        in.flashAlpha.reset();
        EXPECT_FALSE (near (render (in).getPixelAt (1, 50), juce::Colours::yellow, 60));
    }

    TEST (CellPaint, AGridCellTooShortForAFivePixelMeterDrawsNone)
    {
        // At 57 px the meter would be 4.5 px high: its band, between the label
        // row and the level row, stays empty; from 58 px the meter is there.
        for (const auto& [height, expectInk] : { std::pair { 57, false }, std::pair { 64, true } })
        {
            auto in = silentCell (192, height);
            in.displayPeakDb = in.displayRmsDb = -3.0f;
            // The counted strip, from y 33 to 36 and x 6 to 185, lies in the meter band. Peak and
            // RMS at -3 dB make the meter fill most of the width whenever it is drawn.
            const auto ink = Testing::countPixelsUnlike (render (in), palette[PaletteRole::panelBackground], { 6, 33, 180, 4 });
            EXPECT_EQ (ink > 0, expectInk) << height << " px high";
        }
    }

    //==============================================================================
    struct TextCase
    {
        const char* name;
        juce::String text;
        juce::Rectangle<float> area;
        float height;
        bool bold;
        juce::Justification justification;
        // Applied with reduceClipRegion before either drawing path runs.
        juce::Rectangle<int> clip;
    };

    class CellTextTest : public testing::TestWithParam<TextCase> {};

    // Cell text is laid out without Graphics::drawText's shared cache; it must
    // still draw exactly the pixels drawText draws.
    TEST_P (CellTextTest, DrawsWhatGraphicsDrawTextDraws)
    {
        const auto& c = GetParam();
        const auto colour = juce::Colour (0xffe0d070);

        const auto draw = [&c] (auto&& drawText)
        {
            return Testing::renderImage (160, 40, juce::Colours::black, [&] (juce::Graphics& g)
            {
                g.reduceClipRegion (c.clip);
                drawText (g);
            });
        };

        const auto expected = draw ([&] (juce::Graphics& g)
        {
            g.setFont (jetbrainsFont (c.height, c.bold));
            g.setColour (colour);
            g.drawText (c.text, c.area, c.justification, true);
        });
        const auto actual = draw ([&] (juce::Graphics& g)
        {
            drawCellText (g, c.text, c.area, c.height, c.bold, colour, c.justification);
        });

        EXPECT_TRUE (Testing::differences (expected, actual).empty());
        // Ink is expected only for non-empty text whose rounded box meets the clip. The clippedOut
        // clip starts at x 120, past the box's right edge at 100.5, so it draws nothing. The
        // partlyClipped clip, from 0 to 40, keeps the text's left part.
        EXPECT_EQ (Testing::countPixelsUnlike (actual, juce::Colours::black) > 0,
                   c.text.isNotEmpty() && c.area.toNearestInt().intersects (c.clip))
            << "ink drawn";
    }

    // The fractional origin makes both paths place glyphs on subpixel positions, where a
    // difference in layout would show.
    const juce::Rectangle<float> textBox { 10.5f, 6.25f, 90.0f, 18.0f };
    const juce::Rectangle<int> wholeImage { 0, 0, 160, 40 };

    INSTANTIATE_TEST_SUITE_P (CellPaint, CellTextTest, testing::Values (
        TextCase { "left", "DANTE 01", textBox, 12.0f, true, juce::Justification::centredLeft, wholeImage },
        TextCase { "centred", "-12.5", textBox, 11.0f, false, juce::Justification::centred, wholeImage },
        TextCase { "right", "LISTEN", textBox, 10.0f, true, juce::Justification::centredRight, wholeImage },
        TextCase { "tooLongGetsAnEllipsis", "VOX_LEAD_1 AND THE CHOIR", textBox, 13.0f, true,
                   juce::Justification::centredLeft, wholeImage },
        TextCase { "partlyClipped", "GTR_DI_L", textBox, 12.0f, false, juce::Justification::centredLeft, { 0, 0, 40, 40 } },
        TextCase { "clippedOut", "GTR_DI_L", textBox, 12.0f, false, juce::Justification::centredLeft, { 120, 0, 40, 40 } },
        TextCase { "empty", "", textBox, 12.0f, false, juce::Justification::centredLeft, wholeImage }),
        [] (const testing::TestParamInfo<TextCase>& param) { return std::string (param.param.name); });

    // Labels come from devices and presets in any script; the desk's face has
    // Latin but no CJK or emoji.
    TEST (CellPaint, CellTextDrawsEachCharacterItsFaceLacksAsOneReplacement)
    {
        using Testing::fromCodePoints;
        // Each pair is the label passed in and the text drawText must be given to draw the same
        // pixels. Every CJK or emoji code point becomes one U+FFFD, including the emoji outside
        // the Basic Multilingual Plane, while accented Latin is drawn as it is.
        const struct { const char* what; juce::String text, drawnAs; } cases[] = {
            { "CJK", fromCodePoints ({ 'C', 'H', ' ', 0x4e2d, 0x6587 }), fromCodePoints ({ 'C', 'H', ' ', 0xfffd, 0xfffd }) },
            { "emoji", fromCodePoints ({ 0x1f3a4, '1' }), fromCodePoints ({ 0xfffd, '1' }) },
            { "accented Latin", fromCodePoints ({ 'J', 'o', 0xe9 }), fromCodePoints ({ 'J', 'o', 0xe9 }) },
        };
        const auto colour = juce::Colour (0xffe0d070);

        for (const auto& c : cases)
        {
            const auto expected = Testing::renderImage (160, 40, juce::Colours::black, [&] (juce::Graphics& g)
            {
                g.setFont (jetbrainsFont (12.0f, true));
                g.setColour (colour);
                g.drawText (c.drawnAs, textBox, juce::Justification::centredLeft, true);
            });
            const auto actual = Testing::renderImage (160, 40, juce::Colours::black, [&] (juce::Graphics& g)
            {
                drawCellText (g, c.text, textBox, 12.0f, true, colour, juce::Justification::centredLeft);
            });

            EXPECT_TRUE (Testing::differences (expected, actual).empty()) << c.what;
        }
    }

    //==============================================================================
    constexpr int soloWidth = 800, soloHeight = 600;

    TEST (SoloPaint, TheHintWithoutTelemetryIsTwoLines)
    {
        const auto in = silentCell (soloWidth, soloHeight, 2);
        const auto image = render (in);
        const auto background = palette[PaletteRole::buttonFill];

        // The RF column starts 16 px after the AUDIO column's 0.24 of the content width.
        const auto rfX = 21 + (int) (0.24f * 758.0f) + 16;
        // Adds up to 97; the second line is probed 17 px lower, at 114.
        const auto rowsTop = 21 + 40 + 6 + 20 + 10;

        EXPECT_GT (Testing::countPixelsUnlike (image, background, { rfX, rowsTop, 250, 16 }), 0) << "first line";
        EXPECT_GT (Testing::countPixelsUnlike (image, background, { rfX, rowsTop + 17, 250, 16 }), 0) << "second line";
        // From x 518 to 767 and y 97 to 296, nothing but background may be drawn when there is no
        // telemetry.
        EXPECT_EQ (Testing::countPixelsUnlike (image, background, { rfX + 300, rowsTop, 250, 200 }), 0)
            << "the right column stays empty";
    }

    TEST (SoloPaint, TheTrendBoxNeedsTwoPoints)
    {
        RfChannelTelemetry t;
        t.txPresent = true;
        t.batteryBars = 4;
        RfTrendHistory history;
        history.offer (t, 0);

        auto in = silentCell (soloWidth, soloHeight, 2);
        in.hasRf = true;
        in.rf = &t;
        in.history = &history;

        // Low in the right column, inside the box but below its sparkline area.
        const juce::Point<int> probe { 700, soloHeight - 21 - 2 };
        const auto boxFill = palette[PaletteRole::buttonFill].darker (0.3f);

        // With a single sample in the history, the probe must not show the box fill.
        EXPECT_FALSE (near (render (in).getPixelAt (probe.x, probe.y), boxFill, 1));

        // A second sample, offered at 2500, is what makes the box appear at the probe.
        history.offer (t, 2500);
        EXPECT_TRUE (near (render (in).getPixelAt (probe.x, probe.y), boxFill, 1));
    }

    TEST (SoloPaint, PaintsAtAnySizeWithoutNegativeAreas)
    {
        RfChannelTelemetry t;
        t.txPresent = true;
        RfTrendHistory history;
        history.offer (t, 0);
        history.offer (t, 2500);

        // Sizes run from the 0 x 0 case (clamped to 1 x 1) and tiny squares to a tall, narrow 60 x
        // 900 cell, each in all three size modes. Every optional layer is turned on: RF, trend,
        // prep and listening.
        for (const auto& [w, h] : { std::pair { 0, 0 }, std::pair { 3, 3 }, std::pair { 41, 41 }, std::pair { 60, 900 } })
            for (int mode = 0; mode < 3; ++mode)
            {
                auto in = silentCell (std::max (1, w), std::max (1, h), mode);
                in.hasRf = true;
                in.rf = &t;
                in.history = &history;
                in.prep = 2;
                in.listening = true;
                juce::ignoreUnused (render (in));
            }

        // The test passes when every render above has returned.
        SUCCEED();
    }
}
}
