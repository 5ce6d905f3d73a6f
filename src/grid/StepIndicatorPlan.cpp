/*
 * Computes the geometry of five-step indicators without drawing anything. Each public builder
 * starts a plan holding the look and the clamped lit count. It then fills either the Modern parts
 * (trough, gradient fill, dividers) or the five elements used by Classic, Rack and dots. The
 * helpers write elements or dividers only when their sizes are positive, and otherwise leave the
 * counts at 0, so a painter can loop over numElements and numDividers without checking sizes. Bars
 * stack from the bottom; segments and dots run from the left.
 */
#include "grid/StepIndicatorPlan.h"

#include "grid/MeterGeometry.h"

namespace Norvane
{

using MeterGeometry::box;

namespace
{
    constexpr auto dividerAlpha = (juce::uint8) 0xb2;

    // Rack gets a bezel 2 px larger than the area. dots passes false, so a Rack dot row has no
    // bezel.
    StepIndicatorPlan start (int style, int lit, juce::Rectangle<float> area, bool rackHasBezel) noexcept
    {
        StepIndicatorPlan plan;
        plan.look = stepIndicatorLook (style);
        plan.lit = StepIndicatorPlan::clampLit (lit);

        if (plan.look == MeterLook::rack && rackHasBezel)
            plan.bezel = MeterGeometry::grown (area, 2.0f);

        return plan;
    }

    /** Sets the five elements from a function giving the bounds of element i,
        or none when the element size is not above 0. */
    template <typename BoundsOf>
    void setElements (StepIndicatorPlan& plan, bool haveSize, juce::Colour litColour,
                      juce::Colour unlitColour, BoundsOf boundsOf) noexcept
    {
        // With no usable size, numElements stays 0 and the elements array is left untouched.
        if (! haveSize)
            return;

        plan.numElements = StepIndicatorPlan::numSteps;

        for (int i = 0; i < StepIndicatorPlan::numSteps; ++i)
        {
            // Element i is lit when i is below the lit count, so lit 3 lights elements 0, 1 and 2.
            const auto lit = i < plan.lit;
            plan.elements[(size_t) i] = { boundsOf (i), lit, lit ? litColour : unlitColour };
        }
    }

    /** Five equal elements in a row from the left edge of the area, gap apart. */
    void setRow (StepIndicatorPlan& plan, juce::Rectangle<float> area, float gap, float top, float height,
                 juce::Colour litColour, juce::Colour unlitColour) noexcept
    {
        const auto x = area.getX();
        // Four gaps are shared among five elements. A 100 px row with a 2 px gap gives elements of
        // (100 - 8) / 5 = 18.4 px.
        const auto s = (area.getWidth() - 4.0f * gap) / 5.0f;

        setElements (plan, s > 0.0f && height > 0.0f, litColour, unlitColour,
                     [=] (int i) { return box (x + (float) i * (s + gap), top, s, height); });
    }

    // The trough and colours are always set. The four dividers sit at k/5 of the area for k from 1
    // to 4, and only when they would have size.
    template <typename DividerOf>
    void setModernTrough (StepIndicatorPlan& plan, const ThemePalette& palette, juce::Rectangle<float> area,
                          float corner, bool dividersHaveSize, DividerOf dividerOf) noexcept
    {
        plan.trough = box (area.getX(), area.getY(), area.getWidth(), area.getHeight());
        plan.troughColour = palette[PaletteRole::buttonFill].darker (0.45f);
        plan.troughCorner = corner;
        plan.dividerColour = palette[PaletteRole::windowBackground].withAlpha (dividerAlpha);

        if (! dividersHaveSize)
            return;

        plan.numDividers = StepIndicatorPlan::numSteps - 1;

        for (int k = 1; k < StepIndicatorPlan::numSteps; ++k)
            plan.dividers[(size_t) k - 1] = dividerOf ((float) k);
    }

    void setModernFill (StepIndicatorPlan& plan, juce::Rectangle<float> bounds, float corner, juce::Colour colour,
                        juce::Point<float> from, juce::Point<float> to) noexcept
    {
        // No fill when nothing is lit, or when its bounds came out empty.
        if (plan.lit > 0 && ! bounds.isEmpty())
            plan.fill = StepIndicatorPlan::GradientFill { bounds, corner, colour.darker (0.25f), colour.brighter (0.2f), from, to };
    }
}

StepIndicatorPlan StepIndicatorPlan::bar (const ThemePalette& palette, int style, juce::Rectangle<float> area,
                                          int lit, juce::Colour colour) noexcept
{
    auto plan = start (style, lit, area, true);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight(), bottom = area.getBottom();

    if (plan.look == MeterLook::modern)
    {
        // Horizontal dividers span the width less 1 px on each side, so they need more than 2 px
        // of width.
        setModernTrough (plan, palette, area, 2.5f, w > 2.0f,
                         [=] (float k) { return box (x + 1.0f, y + k * h / 5.0f, w - 2.0f, 1.0f); });

        // The fill top follows the lit count. With h = 50 and lit 2, the fill rises 20 px from the
        // bottom.
        const auto top = bottom - (float) plan.lit * h / 5.0f;
        setModernFill (plan, box (x + 1.0f, top, w - 2.0f, bottom - top), 2.0f, colour, { x, bottom }, { x, y });
        return plan;
    }

    const auto isRack = plan.look == MeterLook::rack;
    // Rack spaces its LEDs by a twentieth of the height, but at least 2 px: h = 100 gives 5 px.
    // The other looks use a fixed 3 px.
    const auto gap = isRack ? juce::jmax (2.0f, h / 20.0f) : 3.0f;
    const auto s = (h - 4.0f * gap) / 5.0f;

    plan.elementCorner = 2.0f;
    // Element 0 is at the bottom. Element i's top is the bottom minus (i + 1) steps and i gaps.
    setElements (plan, s > 0.0f && w > 0.0f, colour,
                 isRack ? colour : palette[PaletteRole::buttonFill].darker (0.2f),
                 [=] (int i) { return box (x, bottom - (float) (i + 1) * s - (float) i * gap, w, s); });
    return plan;
}

StepIndicatorPlan StepIndicatorPlan::segments (const ThemePalette& palette, int style, juce::Rectangle<float> area,
                                               int lit, juce::Colour colour) noexcept
{
    auto plan = start (style, lit, area, true);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (plan.look == MeterLook::modern)
    {
        setModernTrough (plan, palette, area, h / 2.0f, h > 2.0f,
                         [=] (float k) { return box (x + k * w / 5.0f, y + 1.0f, 1.0f, h - 2.0f); });

        // The fill covers lit fifths of the width less 2 px. For w = 100 and lit 3, it is 58 px
        // wide, starting 1 px in.
        const auto fillWidth = juce::jmax (0.0f, (float) plan.lit * w / 5.0f) - 2.0f;
        const auto inner = juce::jmax (0.0f, h - 2.0f);
        // A corner of half the inner height makes the fill pill-shaped.
        setModernFill (plan, box (x + 1.0f, y + 1.0f, fillWidth, inner), inner / 2.0f, colour, { x, y }, { x + w, y });
        return plan;
    }

    plan.elementCorner = 1.5f;
    // The gap is 2 % of the width, but never below 1.5 px.
    setRow (plan, area, juce::jmax (1.5f, 0.02f * w), y, h, colour,
            plan.look == MeterLook::rack ? colour : palette[PaletteRole::buttonFill].darker (0.2f));
    return plan;
}

StepIndicatorPlan StepIndicatorPlan::dots (const ThemePalette& palette, int style, juce::Rectangle<float> area,
                                           int lit, juce::Colour colour) noexcept
{
    auto plan = start (style, lit, area, false);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (plan.look == MeterLook::modern)
    {
        // Modern dots are pills half the area's height, centred vertically. A corner of a quarter
        // of the height rounds their ends fully.
        plan.elementCorner = h / 4.0f;
        setRow (plan, area, juce::jmax (3.0f, 0.03f * w), y + h / 4.0f, h / 2.0f, colour,
                palette[PaletteRole::buttonFill].darker (0.35f));
        return plan;
    }

    const auto gap = juce::jmax (4.0f, 0.04f * w);
    // The dot diameter is the smaller of the width share and the height, so dots stay round. They
    // are centred vertically.
    const auto d = juce::jmin ((w - 4.0f * gap) / 5.0f, h);

    setElements (plan, d > 0.0f, colour,
                 plan.look == MeterLook::rack ? colour : palette[PaletteRole::buttonFill].darker (0.2f),
                 [=] (int i) { return box (x + (float) i * (d + gap), y + (h - d) / 2.0f, d, d); });
    return plan;
}

} // namespace Norvane
