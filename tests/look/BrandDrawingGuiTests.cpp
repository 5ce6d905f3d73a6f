/*
 * Tests the brand drawing code in two ways. Some tests check the geometry that Brand::layoutLockup
 * returns. Others draw into images through Testing::renderImage and count pixels by colour, alpha
 * or region. The regions checked in the image tests come from the same numbers as the layout
 * tests: a 100-pixel mark, then a wordmark row and a tagline row beside it. If the layout changes,
 * both groups must change together.
 */
#include "look/BrandDrawing.h"
#include "look/Fonts.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    TEST (BrandDrawing, LogoParsesOnceAndIsKept)
    {
        // The second call must return the same pointer as the first, so the drawable is built once
        // and kept for every later call.
        const auto* first = Brand::logoDrawable();
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (Brand::logoDrawable(), first);
    }

    // One parameterised case: name becomes the test's suffix through the lambda passed to
    // INSTANTIATE_TEST_SUITE_P, area is the input, and expectedMark is the square the mark should
    // take.
    struct LockupCase
    {
        const char* name;
        juce::Rectangle<float> area;
        juce::Rectangle<float> expectedMark;
    };

    class LockupLayoutTest : public testing::TestWithParam<LockupCase> {};

    TEST_P (LockupLayoutTest, MarkIsTheSmallerOfHeightAndFortyTwoPercentOfWidth)
    {
        const auto& c = GetParam();
        const auto layout = Brand::layoutLockup (c.area);
        EXPECT_EQ (layout.mark, c.expectedMark);
    }

    // Wide case: 0.42 × 500 = 210 is more than the height of 100, so the mark is 100 square at the
    // area's own top-left corner (10, 20). Tall case: 0.42 × 100 = 42 is less than 200, so the
    // mark is 42 square and y = (200 − 42) / 2 = 79.
    INSTANTIATE_TEST_SUITE_P (Areas, LockupLayoutTest, testing::Values (
        // Wide: limited by the height.
        LockupCase { "wide", { 10.0f, 20.0f, 500.0f, 100.0f }, { 10.0f, 20.0f, 100.0f, 100.0f } },
        // Tall: 0.42 of the width, centred vertically.
        LockupCase { "tall", { 0.0f, 0.0f, 100.0f, 200.0f },  { 0.0f, 79.0f, 42.0f, 42.0f } }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST (BrandDrawing, LockupRowsFollowTheHeight)
    {
        // Worked example for a 600 × 100 area. The wordmark row is 495 wide, the area width minus
        // 105. Each row is half the height, 50. The text heights are 0.85 × 50 = 42.5 and 0.75 ×
        // 20 = 15.
        const auto layout = Brand::layoutLockup ({ 0.0f, 0.0f, 600.0f, 100.0f });
        EXPECT_FLOAT_EQ (layout.wordmark.getX(), 105.0f);     // mark 100 + 0.05 h
        EXPECT_FLOAT_EQ (layout.wordmark.getWidth(), 495.0f);
        EXPECT_FLOAT_EQ (layout.wordmark.getHeight(), 50.0f);
        EXPECT_FLOAT_EQ (layout.wordmarkHeight, 42.5f);
        EXPECT_FLOAT_EQ (layout.tagline.getY(), 52.0f);       // 50 + 4% of the remaining 50
        EXPECT_FLOAT_EQ (layout.tagline.getHeight(), 20.0f);
        EXPECT_FLOAT_EQ (layout.taglineHeight, 15.0f);
    }

    TEST (BrandDrawing, TextColumnNeverGetsANegativeWidth)
    {
        // The mark and the gap after it take almost all of a 10-wide area. The text columns must
        // stay at zero width or more, never go negative.
        const auto layout = Brand::layoutLockup ({ 0.0f, 0.0f, 10.0f, 100.0f });
        EXPECT_GE (layout.wordmark.getWidth(), 0.0f);
        EXPECT_GE (layout.tagline.getWidth(), 0.0f);
    }

    TEST (BrandDrawing, TintRecoloursEveryPixelButKeepsItsCoverage)
    {
        const auto tint = juce::Colour (0xff20c040);
        // The background is transparent, so each pixel's alpha is the mark's own coverage.
        const auto image = Testing::renderImage (120, 100, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
        {
            drawLogoMark (g, { 0.0f, 0.0f, 120.0f, 100.0f }, tint);
        });

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // opaque counts the mark's solid body, partial counts its anti-aliased edge, and wrongHue
        // counts visible pixels whose colour is not the tint.
        int opaque = 0, partial = 0, wrongHue = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto colour = pixels.getPixelColour (x, y);
                const auto alpha = colour.getAlpha();

                if (alpha == 255) ++opaque;
                else if (alpha > 0) ++partial;

                // Premultiplied storage loses precision at low alpha: judge hue where it is visible.
                if (alpha >= 128 && (std::abs (colour.getRed() - tint.getRed()) > 2
                                      || std::abs (colour.getGreen() - tint.getGreen()) > 2
                                      || std::abs (colour.getBlue() - tint.getBlue()) > 2))
                    ++wrongHue;
            }

        // More than 500 solid pixels and more than 20 edge pixels show that the shape and its
        // smoothing both survive. Zero wrong-hue pixels shows that every visible pixel took the
        // tint.
        EXPECT_GT (opaque, 500);
        EXPECT_GT (partial, 20) << "anti-aliased edges should survive the tint";
        EXPECT_EQ (wrongHue, 0);
    }

    TEST (BrandDrawing, TransparentTintDrawsTheMarkInItsOwnColours)
    {
        // A zero alpha with colour bytes set is still "untinted".
        const auto image = Testing::renderImage (240, 200, juce::Colours::black, [] (juce::Graphics& g)
        {
            // Only the alpha byte decides whether the mark is tinted. If this tint were applied,
            // the mark would come out red.
            drawLogoMark (g, { 0.0f, 0.0f, 240.0f, 200.0f }, juce::Colour (0x00ff0000));
        });

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int cream = 0, red = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = pixels.getPixelColour (x, y);
                if (c == Brand::cream) ++cream;
                if (c.getRed() > 200 && c.getGreen() < 80) ++red;
            }

        // Pixels equal to Brand::cream over the black background must be opaque cream, so the mark
        // is drawn in its own colours. The red count catches any red that leaked through.
        EXPECT_GT (cream, 500);
        EXPECT_EQ (red, 0);
    }

    TEST (BrandDrawing, WordmarkDrawsBothRunsInTheirColours)
    {
        // Red for the first run and blue for the second, so each run's ink can be told apart from
        // the black background.
        const auto first = juce::Colour (0xffff0000), second = juce::Colour (0xff0000ff);
        const auto image = Testing::renderImage (300, 40, juce::Colours::black, [&] (juce::Graphics& g)
        {
            drawWordmark (g, { 0.0f, 0.0f, 300.0f, 40.0f }, first, second, 22.0f);
        });

        // The width of the first run in the same bold mono font splits the image into a first-run
        // column and the rest.
        const auto runWidth = monoFont (22.0f, "Bold").getStringWidth (Brand::wordmarkFirstRun);
        const juce::Rectangle<int> firstRun (0, 0, runWidth, 40), secondRun (runWidth, 0, 300 - runWidth, 40);

        EXPECT_GT (Testing::countPixelsUnlike (image, juce::Colours::black, firstRun), 40);
        EXPECT_GT (Testing::countPixelsUnlike (image, juce::Colours::black, secondRun), 40);
        // The region beyond runWidth + 80 must be empty. This limits how far the second run can
        // reach.
        EXPECT_EQ (Testing::countPixelsUnlike (image, juce::Colours::black, { runWidth + 80, 0, 300 - runWidth - 80, 40 }), 0);
    }

    TEST (BrandDrawing, NarrowWordmarkStillDrawsTheFirstRunWhole)
    {
        const auto image = Testing::renderImage (200, 40, juce::Colours::black, [] (juce::Graphics& g)
        {
            // The area is only 10 wide, but the image is 200 wide. Ink in the right half of the
            // first run's width shows the run is drawn whole instead of being cut to the area.
            drawWordmark (g, { 0.0f, 0.0f, 10.0f, 40.0f }, juce::Colours::white, juce::Colours::white, 22.0f);
        });

        const auto runWidth = monoFont (22.0f, "Bold").getStringWidth (Brand::wordmarkFirstRun);
        EXPECT_GT (Testing::countPixelsUnlike (image, juce::Colours::black, { runWidth / 2, 0, runWidth / 2, 40 }), 10);
    }

    TEST (BrandDrawing, LockupDrawsMarkAndText)
    {
        const auto image = Testing::renderImage (600, 100, juce::Colours::black, [] (juce::Graphics& g)
        {
            drawBrandLockup (g, { 0.0f, 0.0f, 600.0f, 100.0f });
        });

        // These regions are the mark, the wordmark and the tagline from the 600 × 100 layout
        // checked in LockupRowsFollowTheHeight.
        EXPECT_GT (Testing::countPixelsUnlike (image, juce::Colours::black, { 0, 0, 100, 100 }), 500);
        EXPECT_GT (Testing::countPixelsUnlike (image, juce::Colours::black, { 105, 0, 495, 50 }), 300);
        EXPECT_GT (Testing::countPixelsUnlike (image, juce::Colours::black, { 105, 52, 495, 20 }), 100);
    }
}
}
