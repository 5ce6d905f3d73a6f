/*
 * Draws the brand. The logo is parsed lazily from embedded SVG into a function-local static
 * drawable. layoutLockup splits an area into the mark, the wordmark and the tagline. drawLogoMark
 * draws the logo directly, or for a visible tint renders it offscreen and recolours each pixel.
 * drawBrandLockup uses all three parts, with the logo in its own colours.
 */
#include "look/BrandDrawing.h"

#include "look/Fonts.h"

#include <TavixResources.h>

#include <cmath>

namespace Norvane
{
namespace Brand
{
    const juce::Drawable* logoDrawable()
    {
        // Kept for the life of the process. A failed parse leaves it null, so the next call parses
        // again.
        static std::unique_ptr<juce::Drawable> drawable;

        if (drawable == nullptr)
        {
            const auto& svgText = Resources::logo_mark_svg;

            if (auto xml = juce::parseXML (juce::String::fromUTF8 (svgText.data(), (int) svgText.size())))
                drawable = juce::Drawable::createFromSVG (*xml);
        }

        return drawable.get();
    }

    LockupLayout layoutLockup (juce::Rectangle<float> area) noexcept
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

        LockupLayout layout;
        // The mark is a square of side min(0.42 w, h), centred vertically. For a 300 x 60 area,
        // the side is min(126, 60) = 60.
        const auto side = std::min (0.42f * w, h);
        layout.mark = { x, y + (h - side) / 2.0f, side, side };

        // Text starts after the mark plus a gap of 5 % of the height.
        const auto textLeft = x + side + 0.05f * h;
        const auto textWidth = std::max (0.0f, x + w - textLeft);

        // The wordmark takes the top half of the height; its font is 85 % of that row.
        const auto rowHeight = std::min (0.5f * h, h);
        layout.wordmark = { textLeft, y, textWidth, rowHeight };
        layout.wordmarkHeight = 0.85f * rowHeight;

        // For h = 60: the row is 30 and the rest 30, the gap is 1.2, the tagline row is min(12,
        // 28.8) = 12, and its font is 9.
        const auto rest = h - rowHeight;
        const auto gap = std::min (0.04f * rest, rest);
        const auto taglineRow = std::min (0.2f * h, rest - gap);
        layout.tagline = { textLeft, y + rowHeight + gap, textWidth, taglineRow };
        layout.taglineHeight = 0.75f * 0.2f * h;
        return layout;
    }
}

void drawLogoMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint)
{
    auto* drawable = Brand::logoDrawable();

    if (drawable == nullptr)
        return;

    // A fully transparent tint means no recolouring: draw the vector logo straight into g.
    if (tint.getAlpha() == 0)
    {
        drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    // The image size is rounded and never below 1 x 1, so the image can always be created.
    const auto width  = std::max (1, (int) std::lround (area.getWidth()));
    const auto height = std::max (1, (int) std::lround (area.getHeight()));

    juce::Image image (juce::Image::ARGB, width, height, true);

    {
        juce::Graphics imageGraphics (image);
        drawable->drawWithin (imageGraphics, { 0.0f, 0.0f, (float) width, (float) height },
                              juce::RectanglePlacement::centred, 1.0f);
    }

    {
        // getPixelColour and setPixelColour undo and redo the premultiplication,
        // so each pixel keeps its own coverage and takes only the tint's hue.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
            {
                const auto alpha = pixels.getPixelColour (px, py).getAlpha();

                // Fully transparent pixels are left as they are, so the area around the logo stays
                // clear.
                if (alpha != 0)
                    pixels.setPixelColour (px, py, tint.withAlpha (alpha));
            }
    }

    // The image is placed at the rounded area origin, and skipped when nothing is visible.
    if (! g.getClipBounds().isEmpty())
        g.drawImageAt (image, (int) std::lround (area.getX()), (int) std::lround (area.getY()));
}

void drawWordmark (juce::Graphics& g, juce::Rectangle<float> area,
                   juce::Colour firstColour, juce::Colour secondColour, float height)
{
    const auto font = monoFont (height, "Bold");
    g.setFont (font);

    // The second run starts exactly where the first one ends, so the two runs read as one word.
    const auto firstWidth = font.getStringWidthFloat (Brand::wordmarkFirstRun);

    g.setColour (firstColour);
    g.drawText (Brand::wordmarkFirstRun, juce::Rectangle<float> (area.getX(), area.getY(), firstWidth, area.getHeight()),
                juce::Justification::centredLeft, true);

    g.setColour (secondColour);
    g.drawText (Brand::wordmarkSecondRun,
                juce::Rectangle<float> (area.getX() + firstWidth, area.getY(), area.getWidth() - firstWidth, area.getHeight()),
                juce::Justification::centredLeft, true);
}

void drawBrandLockup (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto layout = Brand::layoutLockup (area);

    drawLogoMark (g, layout.mark, juce::Colours::transparentBlack);
    drawWordmark (g, layout.wordmark, Brand::cream, Brand::sky, layout.wordmarkHeight);

    g.setFont (monoFont (layout.taglineHeight, "Regular"));
    g.setColour (Brand::taglineColour);
    g.drawText (Brand::tagline, layout.tagline, juce::Justification::topLeft, true);
}

} // namespace Norvane
