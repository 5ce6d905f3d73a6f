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
        juce::Image render (const std::function<void (juce::Graphics&)>& draw) const
        {
            juce::Image image (juce::Image::ARGB, 820, 260, true);
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xffa09080), 820.0f, 260.0f, false));
            g.fillAll();
            g.addTransform (GetParam().transform);
            g.setOrigin ({ 3, 5 });
            g.reduceClipRegion (0, 0, 400, 120);
            g.fillAll (underlay);
            draw (g);
            return image;
        }

        const juce::Rectangle<int> area { 0, 0, 400, 60 };
        const juce::Colour underlay = darkPalette[PaletteRole::windowBackground];
    };

    TEST_P (KeptDrawingTest, DrawsWhatTheDrawingDrawsAndFollowsItsContent)
    {
        KeptDrawing kept;

        for (const auto* value : { "CH 5", "CH 5", "---" })
        {
            SCOPED_TRACE (value);
            const auto plain = render ([&] (juce::Graphics& g) { drawBand (g, area, value); });
            const auto fromImage = render ([&] (juce::Graphics& g)
            {
                kept.draw (g, area, underlay, { value }, [&] (juce::Graphics& kg) { drawBand (kg, area, value); });
            });

            const auto wrong = differences (plain, fromImage);
            EXPECT_TRUE (wrong.empty()) << wrong.size() << " pixels differ, the first at " << wrong.front().toString();
        }

        EXPECT_EQ (kept.getRenders(), 2) << "drawn again only when the content changed";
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
