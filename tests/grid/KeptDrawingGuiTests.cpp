#include "grid/KeptDrawing.h"
#include "look/BrandDrawing.h"
#include "look/Fonts.h"
#include "look/ThemePalette.h"

#include "MeterTestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Testing::differences;

    /** A header-like band: a fill, the logo, text and a rounded chip, at
        fractional positions so that every edge is anti-aliased. */
    void drawBand (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& value)
    {
        g.setColour (darkPalette[PaletteRole::headerFill]);
        g.fillRect (area.withTrimmedBottom (3));
        drawLogoMark (g, area.toFloat().withWidth (80.0f).reduced (10.0f, 8.0f), juce::Colours::transparentBlack);
        g.setColour (darkPalette[PaletteRole::chipFill]);
        g.fillRoundedRectangle (area.toFloat().withTrimmedLeft (120.3f).reduced (6.4f, 9.7f), 2.0f);
        g.setColour (darkPalette[PaletteRole::primaryText]);
        g.setFont (jetbrainsFont (10.0f, true));
        g.drawText ("LISTEN " + value, area.toFloat().withTrimmedLeft (130.5f), juce::Justification::centredLeft, true);
    }

    struct BandPlacement
    {
        const char* name;
        juce::AffineTransform transform;
    };

    void PrintTo (const BandPlacement& c, std::ostream* os) { *os << c.name; }

    class KeptDrawingTest : public testing::TestWithParam<BandPlacement>
    {
    protected:
        /** Drawn in a view of 400 x 120, or in a part of it only (a repaint of that part). */
        juce::Image render (const std::function<void (juce::Graphics&)>& draw,
                            juce::Rectangle<int> part = { 0, 0, 400, 120 }) const
        {
            juce::Image image (juce::Image::ARGB, 820, 260, true);
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xffa09080), 820.0f, 260.0f, false));
            g.fillAll();
            g.addTransform (GetParam().transform);
            g.setOrigin ({ 3, 5 });
            g.reduceClipRegion (part.getIntersection ({ 0, 0, 400, 120 }));
            g.fillAll (underlay);
            draw (g);
            return image;
        }

        void expectSame (const juce::Image& expected, const juce::Image& actual, juce::Rectangle<int> within = {}) const
        {
            const auto wrong = differences (expected, actual, within);
            EXPECT_TRUE (wrong.empty()) << wrong.size() << " pixels differ, the first at " << wrong.front().toString();
        }

        const juce::Rectangle<int> area { 0, 0, 400, 60 };
        const juce::Colour underlay = darkPalette[PaletteRole::windowBackground];
    };

    // Drawn directly when its content is new, kept the second time, copied
    // from the image after that: the same pixels every time.
    TEST_P (KeptDrawingTest, DrawsWhatTheDrawingDrawsAndFollowsItsContent)
    {
        KeptDrawing kept;
        const std::pair<const char*, int> draws[] = { { "CH 5", 0 }, { "CH 5", 1 }, { "CH 5", 1 }, { "---", 1 }, { "---", 2 }, { "---", 2 } };

        for (const auto& [value, rendersAfter] : draws)
        {
            SCOPED_TRACE (value);
            const auto plain = render ([&] (juce::Graphics& g) { drawBand (g, area, value); });
            const auto fromImage = render ([&] (juce::Graphics& g)
            {
                kept.draw (g, area, underlay, { value }, [&] (juce::Graphics& kg) { drawBand (kg, area, value); });
            });

            expectSame (plain, fromImage);
            EXPECT_EQ (kept.getRenders(), rendersAfter);
        }
    }

    // The draw that keeps the image may repaint a part of the band only; the
    // image must still hold the whole band. (Within the part, the band shows
    // what drawing it whole shows: text cut by the clip may differ by a shade.)
    TEST_P (KeptDrawingTest, AnImageKeptByAPartialRepaintHoldsTheWholeBand)
    {
        KeptDrawing kept;
        const juce::Rectangle<int> part { 100, 10, 150, 30 };
        const auto partPixels = (part + juce::Point<int> (3, 5)).toFloat().transformedBy (GetParam().transform).getSmallestIntegerContainer();
        const auto draw = [&] (juce::Graphics& g)
        {
            kept.draw (g, area, underlay, { "CH 5" }, [&] (juce::Graphics& kg) { drawBand (kg, area, "CH 5"); });
        };
        const auto whole = render ([&] (juce::Graphics& g) { drawBand (g, area, "CH 5"); });

        render (draw);
        expectSame (whole, render (draw, part), partPixels);
        EXPECT_EQ (kept.getRenders(), 1);
        expectSame (whole, render (draw));
        EXPECT_EQ (kept.getRenders(), 1);
    }

    INSTANTIATE_TEST_SUITE_P (Placements, KeptDrawingTest, testing::Values (
        BandPlacement { "100 %", {} },
        BandPlacement { "125 %", juce::AffineTransform::scale (1.25f) },
        BandPlacement { "150 %", juce::AffineTransform::scale (1.5f) },
        BandPlacement { "200 %", juce::AffineTransform::scale (2.0f) },
        BandPlacement { "half-pixel origin", juce::AffineTransform::translation (0.5f, 0.5f) },
        BandPlacement { "125 % and a quarter-pixel origin", juce::AffineTransform::scale (1.25f).translated (0.25f, 0.75f) }),
        [] (const auto& testInfo) { return "placement" + std::to_string (testInfo.index); });
}
}
