#include "grid/DevicePixels.h"

#include <cstring>

namespace Norvane
{
namespace
{
    /** The renderer keeps its transform in its protected state stack; a
        pointer to that member, formed in a derived class, reads it from any
        renderer without making one. */
    struct RendererState final : juce::LowLevelGraphicsSoftwareRenderer
    {
        static juce::RenderingHelpers::SoftwareRendererSavedState& of (juce::LowLevelGraphicsSoftwareRenderer& renderer)
        {
            constexpr auto stackMember = &RendererState::stack;
            return *(renderer.*stackMember);
        }

        static DevicePixels::Placement& placementIn (juce::LowLevelGraphicsSoftwareRenderer& renderer)
        {
            return of (renderer).transform;
        }
    };

    using RectangleClip = juce::RenderingHelpers::ClipRegions<juce::RenderingHelpers::SoftwareRendererSavedState>::RectangleListRegion;

    /** Formats whose pixels copy byte for byte between an image and a target
        of the same format, every pixel opaque. */
    bool copiesByRows (juce::Image::PixelFormat format) noexcept
    {
        return format == juce::Image::ARGB || format == juce::Image::RGB;
    }

    /** An opaque image onto a clip of whole rectangles is a copy of rows: what
        blending it draws (an opaque source pixel replaces the target's),
        without the per-pixel blend. False when the clip or the formats ask for
        the renderer's own drawing. */
    bool copyOntoPixels (juce::LowLevelGraphicsSoftwareRenderer& renderer, const juce::Image& image, juce::Point<int> topLeft)
    {
        auto& state = RendererState::of (renderer);
        const auto* rectangles = dynamic_cast<const RectangleClip*> (state.clip.get());

        if (rectangles == nullptr || state.image.getFormat() != image.getFormat() || ! copiesByRows (image.getFormat()))
            return false;

        auto sourceImage = image;   // shares the pixels; BitmapData wants a non-const image
        const juce::Rectangle<int> placed { topLeft.x, topLeft.y, image.getWidth(), image.getHeight() };

        for (const auto& rectangle : rectangles->clip)
        {
            const auto area = rectangle.getIntersection (placed);

            if (area.isEmpty())
                continue;

            const juce::Image::BitmapData source (sourceImage, area.getX() - topLeft.x, area.getY() - topLeft.y,
                                                  area.getWidth(), area.getHeight(), juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData target (state.image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                            juce::Image::BitmapData::readWrite);

            for (int y = 0; y < area.getHeight(); ++y)
                std::memcpy (target.getLinePointer (y), source.getLinePointer (y), (size_t) (area.getWidth() * source.pixelStride));
        }

        return true;
    }

    juce::LowLevelGraphicsSoftwareRenderer* softwareRendererOf (juce::Graphics& g)
    {
        return dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    }

    /** True when whatever is drawn over `pixels` lands on the target in full,
        in a format whose rows can be copied out as they are. */
    bool clipTakesIn (juce::LowLevelGraphicsSoftwareRenderer& renderer, juce::Rectangle<int> pixels)
    {
        auto& state = RendererState::of (renderer);
        const auto* rectangles = dynamic_cast<const RectangleClip*> (state.clip.get());

        return rectangles != nullptr && rectangles->clip.containsRectangle (pixels)
            && state.image.getBounds().contains (pixels) && copiesByRows (state.image.getFormat());
    }

    juce::Image copyOfPixels (juce::Image from, juce::Rectangle<int> pixels)   // shares the pixels; BitmapData wants a non-const image
    {
        juce::Image image (from.getFormat(), pixels.getWidth(), pixels.getHeight(), false);
        const juce::Image::BitmapData source (from, pixels.getX(), pixels.getY(), pixels.getWidth(), pixels.getHeight(),
                                              juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < pixels.getHeight(); ++y)
            std::memcpy (target.getLinePointer (y), source.getLinePointer (y), (size_t) (pixels.getWidth() * source.pixelStride));

        return image;
    }
}

bool DevicePixels::samePlacement (const Placement& a, const Placement& b) noexcept
{
    if (a.isOnlyTranslated != b.isOnlyTranslated)
        return false;

    return a.isOnlyTranslated ? a.offset == b.offset
                              : a.complexTransform == b.complexTransform && a.isRotated == b.isRotated;
}

juce::Rectangle<int> DevicePixels::pixelsCovered (const Placement& placement, juce::Rectangle<int> area)
{
    if (placement.isOnlyTranslated)
        return area + placement.offset;

    return area.toFloat().transformedBy (placement.complexTransform).getSmallestIntegerContainer();
}

juce::Image DevicePixels::renderOnPixels (const Placement& placement, juce::Rectangle<int> pixels, juce::Colour underlay,
                                          const std::function<void (juce::Graphics&)>& draw)
{
    jassert (pixels.getX() >= 0 && pixels.getY() >= 0 && underlay.isOpaque());

    // Drawn at the true device position on a canvas as large as the largest
    // context seen, then copied out.
    static juce::Image canvas;

    if (canvas.getWidth() < pixels.getRight() || canvas.getHeight() < pixels.getBottom())
        canvas = juce::Image (juce::Image::ARGB, std::max (canvas.getWidth(), pixels.getRight()),
                              std::max (canvas.getHeight(), pixels.getBottom()), false);

    canvas.clear (pixels, underlay);

    {
        juce::LowLevelGraphicsSoftwareRenderer context (canvas, {}, juce::RectangleList<int> (pixels));
        place (context, placement);
        juce::Graphics g (context);
        draw (g);
    }

    return copyOfPixels (canvas, pixels);
}

juce::Image DevicePixels::drawAndKeep (juce::Graphics& g, const Placement& placement, juce::Rectangle<int> pixels,
                                       juce::Colour underlay, const std::function<void (juce::Graphics&)>& draw)
{
    if (auto* renderer = softwareRendererOf (g); renderer != nullptr && clipTakesIn (*renderer, pixels))
    {
        draw (g);
        return copyOfPixels (RendererState::of (*renderer).image, pixels);
    }

    auto image = renderOnPixels (placement, pixels, underlay, draw);
    drawImageOnPixels (g, image, pixels.getPosition());
    return image;
}

std::optional<DevicePixels::Placement> DevicePixels::placementOf (juce::Graphics& g)
{
    if (auto* renderer = softwareRendererOf (g))
        return RendererState::placementIn (*renderer);

    return std::nullopt;
}

void DevicePixels::place (juce::LowLevelGraphicsSoftwareRenderer& context, const Placement& placement)
{
    RendererState::placementIn (context) = placement;
}

void DevicePixels::drawImageOnPixels (juce::Graphics& g, const juce::Image& image, juce::Point<int> topLeft)
{
    auto* renderer = softwareRendererOf (g);
    jassert (renderer != nullptr);

    if (renderer == nullptr)
        return;

    if (g.getInternalContext().isClipEmpty() || copyOntoPixels (*renderer, image, topLeft))
        return;

    // Graphics saves its state lazily, on the first change made through it:
    // that change must come before the placement is changed behind its back.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    RendererState::placementIn (*renderer) = Placement {};
    g.drawImageAt (image, topLeft.x, topLeft.y);
}

} // namespace Norvane
