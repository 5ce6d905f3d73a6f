#include "grid/CellPaintCache.h"
#include "grid/CellRules.h"
#include "grid/RfTrendHistory.h"
#include "look/MeterStyle.h"

#include "MeterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace Norvane
{
namespace
{
    using Testing::differences;

    /** Telemetry that lights every part of the RF row: battery, texts, bar,
        quality dots and a warning strip. */
    RfChannelTelemetry busyTelemetry()
    {
        RfChannelTelemetry t;
        t.txPresent = true;
        t.txModel = "AD2";
        t.frequencyMHz = 606.25;
        t.batteryBars = 1;
        t.batteryMinutes = 12;
        t.rfBars = 3;
        t.quality = 4;
        t.antenna = 3;
        t.encrypted = true;
        return t;
    }

    /** A cell with its telemetry and trend kept alongside, so that the input's
        pointers stay valid while the case lives. */
    struct CellCase
    {
        const char* name;
        CellPaintInput input;
        RfChannelTelemetry rf;
        RfTrendHistory history;

        CellPaintInput in() const
        {
            auto copy = input;
            copy.rf = &rf;
            copy.history = &history;
            return copy;
        }
    };

    CellCase cellCase (const char* name, int style, int sizeMode, bool withRf, float peakDb,
                       const std::function<void (CellPaintInput&)>& more = {})
    {
        CellCase c { name, {}, busyTelemetry(), {} };
        auto& in = c.input;
        in.width = sizeMode == 0 ? 192 : 389;
        in.height = sizeMode == 0 ? 100 : 417;
        in.palette = &darkPalette;
        in.meterStyle = style;
        in.channelIndex = 12;
        in.sizeMode = sizeMode;
        in.label = "LEAD VOX";
        in.hasRf = withRf;
        in.displayPeakDb = peakDb;
        in.displayRmsDb = peakDb - 9.0f;
        in.holdDb = peakDb + 2.0f;

        if (more)
            more (in);

        return c;
    }

    /** How the desk's context can place a cell: display scales, fractional
        origins, and the cell's own place in the desk. */
    struct Placement
    {
        const char* name;
        juce::AffineTransform transform;
        juce::Point<int> cellOrigin;
        juce::Image::PixelFormat format = juce::Image::ARGB;   // a window's image may have no alpha
    };

    const Placement placements[] = {
        { "100 %", {}, { 10, 124 } },
        { "100 %, odd origin", {}, { 1388, 851 } },
        { "125 %", juce::AffineTransform::scale (1.25f), { 208, 230 } },
        { "125 %, odd column", juce::AffineTransform::scale (1.25f), { 1387, 124 } },
        { "150 %", juce::AffineTransform::scale (1.5f), { 407, 336 } },
        { "200 %", juce::AffineTransform::scale (2.0f), { 10, 124 } },
        { "half-pixel origin", juce::AffineTransform::translation (0.5f, 0.5f), { 10, 124 } },
        { "quarter-pixel origin at 125 %", juce::AffineTransform::translation (0.25f, 0.75f).scaled (1.25f), { 605, 442 } },
        { "100 %, RGB target", {}, { 10, 124 }, juce::Image::RGB },
        { "125 %, odd column, RGB target", juce::AffineTransform::scale (1.25f), { 1387, 124 }, juce::Image::RGB },
    };

    /** What the desk fills beneath its cells. */
    juce::Colour underlayOf (const CellPaintInput& in) { return (*in.palette)[PaletteRole::windowBackground]; }

    /** A desk-sized canvas with a busy background: the cell is painted as the
        desk paints a child, under its origin and clipped to its bounds, or to
        a part of them (a repaint of that part only). */
    juce::Image renderAt (const Placement& p, const CellPaintInput& in, const std::function<void (juce::Graphics&)>& draw,
                          std::optional<juce::Rectangle<int>> part = {})
    {
        const auto area = juce::Rectangle<float> ((float) (p.cellOrigin.x + in.width + 8), (float) (p.cellOrigin.y + in.height + 8))
                              .transformedBy (p.transform).getSmallestIntegerContainer();
        juce::Image image (p.format, area.getRight(), area.getBottom(), true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f,
                                                 juce::Colour (0xffa09080), (float) image.getWidth(), (float) image.getHeight(), false));
        g.fillAll();
        g.addTransform (p.transform);
        g.setOrigin (p.cellOrigin);
        g.reduceClipRegion (0, 0, in.width, in.height);

        if (part.has_value())
            g.reduceClipRegion (*part);

        draw (g);
        return image;
    }

    juce::Image plain (const Placement& p, const CellPaintInput& in, std::optional<juce::Rectangle<int>> part = {})
    {
        return renderAt (p, in, [&] (juce::Graphics& g)
        {
            g.fillAll (underlayOf (in));
            paintChannelCell (g, in);
        }, part);
    }

    juce::Image cached (const Placement& p, CellPaintCache& cache, const CellPaintInput& in,
                        std::optional<juce::Rectangle<int>> part = {})
    {
        return renderAt (p, in, [&] (juce::Graphics& g) { cache.paint (g, in, underlayOf (in)); }, part);
    }

    ::testing::AssertionResult samePixels (const juce::Image& expected, const juce::Image& actual)
    {
        const auto wrong = differences (expected, actual);

        if (wrong.empty())
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << wrong.size() << " pixels differ, the first at " << wrong.front().toString()
                                             << ": " << expected.getPixelAt (wrong.front().x, wrong.front().y).toDisplayString (true)
                                             << " expected, " << actual.getPixelAt (wrong.front().x, wrong.front().y).toDisplayString (true);
    }

    //==========================================================================
    // Drawn from its kept image, a cell is what painting it whole draws, on
    // the first paint and on every later one, in every placement.
    std::vector<CellCase> cells()
    {
        return {
            cellCase ("Classic grid, silent", MeterStyle::classic, 0, false, -120.0f),
            cellCase ("Classic grid with RF, hot", MeterStyle::classic, 0, true, -4.0f),
            cellCase ("Modern grid, signal, coloured and prepared", MeterStyle::modern, 0, false, -20.0f,
                      [] (auto& in) { in.colour = 0xff2bbfb0; in.prep = 2; in.nameIsRouted = true; }),
            cellCase ("Modern grid with RF, listening", MeterStyle::modern, 0, true, -12.0f, [] (auto& in) { in.listening = true; }),
            cellCase ("Rack grid, clipping", MeterStyle::rack, 0, false, -0.2f, [] (auto& in) { in.clipping = true; }),
            cellCase ("Rack grid with RF, RMS mode", MeterStyle::rack, 0, true, -8.0f, [] (auto& in) { in.meterMode = 1; }),
            cellCase ("Rack page with RF and quality", MeterStyle::rack, 1, true, -15.0f,
                      [] (auto& in) { in.prep = 3; in.colour = 0xffe0508a; }),
            cellCase ("Modern page, light theme, listening", MeterStyle::modern, 1, false, -30.0f,
                      [] (auto& in) { in.palette = &lightPalette; in.listening = true; }),
            cellCase ("Classic page with RF", MeterStyle::classic, 1, true, -45.0f),
        };
    }

    // A cell is drawn directly the first time it shows something, kept as an
    // image the second time, and copied from it after that.
    TEST (CellPaintCache, DrawsExactlyThePlainPaintInEveryPlacement)
    {
        for (const auto& c : cells())
        {
            for (const auto& p : placements)
            {
                SCOPED_TRACE (std::string (c.name) + " at " + p.name);
                const auto in = c.in();

                const auto expected = plain (p, in);
                CellPaintCache cache;
                EXPECT_TRUE (samePixels (expected, cached (p, cache, in))) << "drawn directly";
                EXPECT_EQ (cache.getStillRenders(), 0);
                EXPECT_TRUE (samePixels (expected, cached (p, cache, in))) << "kept";
                EXPECT_EQ (cache.getStillRenders(), 1);
                EXPECT_TRUE (samePixels (expected, cached (p, cache, in))) << "from the kept image";
                EXPECT_EQ (cache.getStillRenders(), 1);
                EXPECT_EQ (cache.getDirectPaints(), 1);
            }
        }
    }

    // The paint that keeps the image may repaint a part of the cell only; the
    // image it keeps must still hold the whole cell. (What the partial paint
    // itself shows is no test of the image: the meter's glow is drawn a shade
    // apart where the clip cuts it, kept image or not.)
    TEST (CellPaintCache, AnImageKeptByAPartialRepaintHoldsTheWholeCell)
    {
        const auto c = cellCase ("Rack grid with RF", MeterStyle::rack, 0, true, -8.0f);
        const auto in = c.in();
        const juce::Rectangle<int> parts[] = { { 0, 0, 192, 40 }, { 37, 51, 60, 20 } };

        for (const auto& p : { placements[0], placements[3], placements[8] })
        {
            for (const auto& part : parts)
            {
                SCOPED_TRACE (std::string (p.name) + ", part " + part.toString().toStdString());
                CellPaintCache cache;
                cached (p, cache, in);
                cached (p, cache, in, part);
                EXPECT_EQ (cache.getStillRenders(), 1) << "kept";
                EXPECT_TRUE (samePixels (plain (p, in), cached (p, cache, in))) << "from the kept image";
                EXPECT_EQ (cache.getStillRenders(), 1);
            }
        }
    }

    //==========================================================================
    // Whatever changes between two paints, the next paint from the cache
    // shows it, and the cell's signature changes so that its tick repaints.
    struct ChangeCase
    {
        const char* name;
        std::function<void (CellCase&)> change;
    };

    void PrintTo (const ChangeCase& c, std::ostream* os) { *os << c.name; }

    class CellPaintCacheChangeTest : public testing::TestWithParam<ChangeCase> {};

    TEST_P (CellPaintCacheChangeTest, TheNextPaintShowsTheChange)
    {
        for (const auto& p : { placements[0], placements[3] })
        {
            SCOPED_TRACE (p.name);
            auto c = cellCase ("page with RF", MeterStyle::modern, 1, true, -20.0f);
            CellPaintCache cache;
            const auto before = c.in();
            cached (p, cache, before);
            cached (p, cache, before);
            const auto signatureBefore = CellPaintSignature::of (before);

            GetParam().change (c);
            const auto after = c.in();
            EXPECT_NE (CellPaintSignature::of (after), signatureBefore);

            const auto expected = plain (p, after);

            for (int paint = 0; paint < 3; ++paint)
                EXPECT_TRUE (samePixels (expected, cached (p, cache, after))) << "paint " << paint;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Changes, CellPaintCacheChangeTest, testing::Values (
        ChangeCase { "theme", [] (auto& c) { c.input.palette = &lightPalette; } },
        ChangeCase { "meter style", [] (auto& c) { c.input.meterStyle = MeterStyle::rack; } },
        ChangeCase { "size", [] (auto& c) { c.input.width -= 37; c.input.height += 11; } },
        ChangeCase { "size mode", [] (auto& c) { c.input.sizeMode = 0; } },
        ChangeCase { "label", [] (auto& c) { c.input.label = "KICK IN"; } },
        ChangeCase { "routed name", [] (auto& c) { c.input.nameIsRouted = true; } },
        ChangeCase { "prep", [] (auto& c) { c.input.prep = 1; } },
        ChangeCase { "colour", [] (auto& c) { c.input.colour = 0xff2bbfb0; } },
        ChangeCase { "telemetry gone", [] (auto& c) { c.input.hasRf = false; } },
        ChangeCase { "battery", [] (auto& c) { c.rf.batteryBars = 4; c.rf.batteryMinutes = 180; } },
        ChangeCase { "RF bars", [] (auto& c) { c.rf.rfBars = 5; } },
        ChangeCase { "quality", [] (auto& c) { c.rf.quality = 1; } },
        ChangeCase { "transmitter lost", [] (auto& c) { c.rf.txPresent = false; } },
        ChangeCase { "listening", [] (auto& c) { c.input.listening = true; } },
        ChangeCase { "flash", [] (auto& c) { c.input.flashAlpha = 0.6f; c.input.flashColour = juce::Colour (0xffe85040); } },
        ChangeCase { "level state", [] (auto& c) { c.input.displayPeakDb = -3.0f; } },
        ChangeCase { "clipping", [] (auto& c) { c.input.clipping = true; } },
        ChangeCase { "level", [] (auto& c) { c.input.displayRmsDb -= 5.0f; } },
        ChangeCase { "hold", [] (auto& c) { c.input.holdDb = -2.0f; } },
        ChangeCase { "meter mode", [] (auto& c) { c.input.meterMode = 1; } }),
        [] (const auto& testInfo) { auto name = std::string (testInfo.param.name); std::replace (name.begin(), name.end(), ' ', '_'); return name; });

    TEST (CellPaintCache, KeepsStillLayersOnlyOnceTheyHold)
    {
        auto c = cellCase ("grid", MeterStyle::rack, 0, true, -20.0f);
        CellPaintCache cache;

        for (int level = 0; level < 5; ++level)
        {
            c.input.displayRmsDb = -40.0f + (float) level;
            cached (placements[0], cache, c.in());
        }

        EXPECT_EQ (cache.getStillRenders(), 1) << "moving levels redraw only the moving layer";

        c.input.label = "SNARE";
        cached (placements[0], cache, c.in());
        EXPECT_EQ (cache.getStillRenders(), 1) << "a new still layer is drawn directly first";

        // A window resize: every step a new size, each drawn directly.
        for (int step = 1; step <= 4; ++step)
        {
            c.input.width = 192 + step;
            cached (placements[0], cache, c.in());
        }

        EXPECT_EQ (cache.getStillRenders(), 1);
        EXPECT_EQ (cache.getDirectPaints(), 6);

        cached (placements[0], cache, c.in());
        EXPECT_EQ (cache.getStillRenders(), 2) << "the last size held";

        // A state seen before comes back from its image.
        c.input.width = 192;
        c.input.label = "LEAD VOX";
        EXPECT_TRUE (samePixels (plain (placements[0], c.in()), cached (placements[0], cache, c.in())));
        EXPECT_EQ (cache.getDirectPaints(), 6);
    }

    TEST (CellPaintSignature, SoloPaintsAlwaysCountAsChanges)
    {
        auto c = cellCase ("solo", MeterStyle::modern, 2, true, -20.0f);
        EXPECT_FALSE (CellPaintSignature::of (c.in()).has_value());
    }
}
}
