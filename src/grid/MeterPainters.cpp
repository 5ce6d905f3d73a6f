#include "grid/MeterPainters.h"

#include "grid/ClassicBarPlan.h"
#include "grid/LedLadderPlan.h"
#include "grid/MeterGeometry.h"
#include "grid/MeterInk.h"
#include "grid/MeterInkScope.h"
#include "grid/ModernMeterPlan.h"
#include "grid/StepIndicatorPlan.h"

#include <span>
#include <vector>

namespace Norvane
{

namespace
{
    constexpr float ladderCorner = 1.5f;

    /** A vertical gradient over the whole height of a meter, green at the bottom
        to red at the top, with the zone colours at the given stops. */
    juce::ColourGradient levelGradient (const ThemePalette& palette, juce::Rectangle<float> area,
                                        double greenUntil, double amberAt, double redFrom)
    {
        juce::ColourGradient gradient (palette[PaletteRole::green], area.getX(), area.getBottom(),
                                       palette[PaletteRole::red], area.getX(), area.getY(), false);
        gradient.addColour (greenUntil, palette[PaletteRole::green]);
        gradient.addColour (amberAt, palette[PaletteRole::amber]);
        gradient.addColour (redFrom, palette[PaletteRole::red]);
        return gradient;
    }

    bool drawsBody (MeterLayer layer) noexcept    { return layer != MeterLayer::levels; }
    bool drawsLevels (MeterLayer layer) noexcept  { return layer != MeterLayer::body; }

    void paintClassicBar (juce::Graphics& g, const ThemePalette& palette, const ClassicBarPlan& plan, MeterLayer layer)
    {
        if (drawsBody (layer))
            MeterInk::fillRounded (g, plan.trough, plan.troughColour, 2.0f);

        if (! drawsLevels (layer))
            return;

        if (plan.bar)
            MeterInk::fillRounded (g, *plan.bar, levelGradient (palette, plan.trough, 0.6, 0.8, 1.0), 2.0f);

        if (plan.holdMark)
            MeterInk::fillPlain (g, *plan.holdMark, plan.holdColour);
    }

    void paintModernMeter (juce::Graphics& g, const ThemePalette& palette, const ModernMeterPlan& plan, MeterLayer layer)
    {
        if (drawsBody (layer))
        {
            MeterInk::fillRounded (g, plan.body, plan.bodyColour, 2.5f);
            MeterInk::strokeRounded (g, plan.body, plan.outlineColour, 2.5f, 1.0f);

            for (auto tick : plan.ticks)
                MeterInk::fillPlain (g, tick, plan.tickColour);
        }

        if (! drawsLevels (layer))
            return;

        if (plan.rmsBar)
        {
            MeterInk::fillRounded (g, *plan.rmsBar, levelGradient (palette, plan.body, 0.7, 0.82, 0.92), 2.0f);
            MeterInk::fillRounded (g, *plan.gloss, juce::Colours::white.withAlpha ((juce::uint8) 0x14), 2.0f);
        }

        if (plan.peakLine)
            MeterInk::fillPlain (g, *plan.peakLine, plan.peakColour);

        if (plan.holdLine)
        {
            MeterInk::fillPlain (g, *plan.holdLine, plan.holdColour);
            MeterInk::fillTriangle (g, plan.holdPointer[0], plan.holdPointer[1], plan.holdPointer[2], plan.holdColour);
        }
    }

    void paintClassicLadder (juce::Graphics& g, const LedLadderPlan& plan)
    {
        for (int i = 0; i < plan.size(); ++i)
        {
            const auto led = plan.led (i);
            MeterInk::fillRounded (g, led.bounds, led.colour, ladderCorner);
        }
    }

    /** One LED of a Rack row as the row painter needs it. */
    struct RackLed
    {
        juce::Rectangle<float> bounds;
        bool lit = false;
        juce::Colour colour;
    };

    /** The whole pixels each LED body of a row covers completely, empty for a
        body that is not opaque. Kept per thread so that nothing is allocated
        once it has grown to the longest row. */
    std::vector<juce::Rectangle<int>>& scratchBodies (size_t count)
    {
        thread_local std::vector<juce::Rectangle<int>> bodies;
        bodies.assign (count, {});
        return bodies;
    }

    /** A run of dark LEDs, kept per thread so that nothing is allocated once
        it has grown to the longest run. */
    struct UnlitRun
    {
        std::vector<juce::Rectangle<float>> areas;
        std::vector<juce::Colour> colours;

        void add (const RackLed& led)
        {
            areas.push_back (led.bounds);
            colours.push_back (led.colour);
        }
    };

    UnlitRun& scratchRun()
    {
        thread_local UnlitRun run;
        run.areas.clear();
        run.colours.clear();
        return run;
    }

    /** A row of Rack LEDs over their bezel, drawn as drawLedBezel, then for
        each LED drawLitSegment or drawUnlitSegment and afterLed (i), in that
        order; ledOf (i) gives LED i. On whole pixels a run of dark LEDs is
        drawn by drawUnlitSegments, then afterLed for each: their shapes lie a
        pixel or more apart, so the order among them changes no pixel.

        An opaque LED body hides whatever was drawn under it, so on whole
        pixels the bezel and the glows leave out the pixels that a body drawn
        after them covers: the same pixels, less blending. All of it is drawn in one
        MeterInkScope; a tall ladder gives each LED a scope of its own as well,
        so that the renderer's tables of an LED's shapes span the LED, not the
        whole ladder. */
    template <typename LedOf, typename AfterLed>
    void paintRackRow (juce::Graphics& g, std::optional<juce::Rectangle<float>> bezel, float bezelCorner,
                       int count, float corner, LedOf ledOf, AfterLed afterLed, MeterLayer layer = MeterLayer::whole)
    {
        constexpr float glowReach = 3.0f;
        auto bounds = bezel.value_or (juce::Rectangle<float>());

        for (int i = 0; i < count; ++i)
            bounds = bounds.getUnion (ledOf (i).bounds.expanded (glowReach));

        const MeterInkScope scope (g, bounds);

        if (! scope.isVisible())
            return;

        auto& bodies = scratchBodies ((size_t) juce::jmax (0, count));

        if (scope.isOnWholePixels())
        {
            for (int i = 0; i < count; ++i)
            {
                const auto led = ledOf (i);

                if ((led.lit ? led.colour : RackLedColours::unlitBody).isOpaque())
                    bodies[(size_t) i] = MeterInk::coveredPixels (led.bounds, corner);
            }
        }

        const std::span<const juce::Rectangle<int>> allBodies { bodies };

        if (bezel && drawsBody (layer))
            drawLedBezel (g, *bezel, bezelCorner, allBodies);

        if (! drawsLevels (layer))
            return;

        const auto scopeEach = [&] (std::optional<MeterInkScope>& inner, juce::Rectangle<float> reach)
        {
            if (bounds.getHeight() > 2.0f * reach.getHeight())
                inner.emplace (g, reach);
        };

        for (int i = 0; i < count;)
        {
            const auto led = ledOf (i);
            const auto reach = led.bounds.expanded (glowReach + 1.0f);
            std::optional<MeterInkScope> ledScope;

            if (led.lit)
            {
                scopeEach (ledScope, reach);

                // Only the next few bodies lie within reach of the glows.
                auto reached = (size_t) i + 1;

                while (reached < bodies.size() && ledOf ((int) reached).bounds.intersects (reach))
                    ++reached;

                drawLitSegment (g, led.bounds, led.colour, corner, allBodies.subspan ((size_t) i + 1, reached - (size_t) i - 1));
                afterLed (i++);
                continue;
            }

            // A run of dark LEDs well apart (a hold outline reaches a little past its
            // LED) draws as a few shapes.
            auto& run = scratchRun();
            run.add (led);

            for (auto next = i + 1; scope.isOnWholePixels() && next < count; ++next)
            {
                const auto nextLed = ledOf (next);

                if (nextLed.lit || nextLed.bounds.intersects (run.areas.back().expanded (1.25f)))
                    break;

                run.add (nextLed);
            }

            auto runBounds = run.areas.front();

            for (const auto& area : run.areas)
                runBounds = runBounds.getUnion (area);

            scopeEach (ledScope, runBounds.expanded (1.0f));
            drawUnlitSegments (g, run.areas, run.colours, corner);

            for (const auto end = i + (int) run.areas.size(); i < end; ++i)
                afterLed (i);
        }
    }

    void paintRackLadder (juce::Graphics& g, const LedLadderPlan& plan, juce::Rectangle<float> bezel, MeterLayer layer)
    {
        const auto ledOf = [&plan] (int i)
        {
            const auto led = plan.led (i);
            return RackLed { led.bounds, led.state != LedState::unlit, led.colour };
        };

        paintRackRow (g, bezel, 3.0f, plan.size(), ladderCorner, ledOf, [&] (int i)
        {
            if (const auto led = plan.led (i); led.holdOutline)
                MeterInk::strokeRounded (g, MeterGeometry::grown (led.bounds, -0.5f), plan.holdOutlineColour(), ladderCorner, 1.2f);
        }, layer);
    }

    void paintModernSteps (juce::Graphics& g, const StepIndicatorPlan& plan)
    {
        MeterInk::fillRounded (g, *plan.trough, plan.troughColour, plan.troughCorner);

        if (plan.fill)
        {
            const auto& fill = *plan.fill;
            MeterInk::fillRounded (g, fill.bounds, juce::ColourGradient (fill.fromColour, fill.from, fill.toColour, fill.to, false),
                                   fill.corner);
        }

        for (int k = 0; k < plan.numDividers; ++k)
            MeterInk::fillPlain (g, plan.dividers[(size_t) k], plan.dividerColour);
    }

    /** The bar and the segment meter: steps as rounded LEDs or flat blocks. */
    void paintSteps (juce::Graphics& g, const StepIndicatorPlan& plan)
    {
        if (plan.look == MeterLook::modern)
            return paintModernSteps (g, plan);

        if (plan.look == MeterLook::rack)
        {
            const auto stepOf = [&plan] (int i)
            {
                const auto& step = plan.elements[(size_t) i];
                return RackLed { step.bounds, step.lit, step.colour };
            };

            return paintRackRow (g, plan.bezel, plan.bezelCorner, plan.numElements, plan.elementCorner, stepOf, [] (int) {});
        }

        for (int i = 0; i < plan.numElements; ++i)
        {
            const auto& step = plan.elements[(size_t) i];

            if (step.lit)
                MeterInk::fillRounded (g, MeterGeometry::grown (step.bounds, 1.2f),
                                       step.colour.withAlpha ((juce::uint8) 0x47), 2.0f);

            MeterInk::fillRounded (g, step.bounds, step.colour, plan.elementCorner);
        }
    }

    void paintRackDot (juce::Graphics& g, const StepElement& dot)
    {
        const auto d = dot.bounds.getWidth();

        if (! dot.lit)
        {
            MeterInk::fillCircle (g, dot.bounds, RackLedColours::unlitBody);
            MeterInk::fillCircle (g, MeterGeometry::grown (dot.bounds, -0.5f), dot.colour.withAlpha ((juce::uint8) 0x21));
            MeterInk::strokeCircle (g, dot.bounds, juce::Colours::black.withAlpha ((juce::uint8) 0xcc), 1.0f);
            return;
        }

        MeterInk::fillCircle (g, MeterGeometry::grown (dot.bounds, 3.0f), dot.colour.withAlpha ((juce::uint8) 0x1f));
        MeterInk::fillCircle (g, MeterGeometry::grown (dot.bounds, 1.5f), dot.colour.withAlpha ((juce::uint8) 0x4c));
        MeterInk::fillCircle (g, dot.bounds, dot.colour);
        MeterInk::fillCircle (g, { dot.bounds.getX() + 0.24f * d, dot.bounds.getY() + 0.24f * d, 0.4f * d, 0.4f * d },
                              dot.colour.brighter (0.7f).withAlpha ((juce::uint8) 0xe6));
    }

    void paintClassicDot (juce::Graphics& g, const ThemePalette& palette, const StepElement& dot)
    {
        if (dot.lit)
        {
            MeterInk::fillCircle (g, MeterGeometry::grown (dot.bounds, 2.0f), dot.colour.withAlpha ((juce::uint8) 0x4c));
            MeterInk::fillCircle (g, dot.bounds, dot.colour);
            return;
        }

        MeterInk::fillCircle (g, dot.bounds, dot.colour);
        MeterInk::strokeCircle (g, dot.bounds, palette[PaletteRole::outline], 1.0f);
    }

    void paintDots (juce::Graphics& g, const ThemePalette& palette, const StepIndicatorPlan& plan)
    {
        for (int i = 0; i < plan.numElements; ++i)
        {
            const auto& dot = plan.elements[(size_t) i];

            switch (plan.look)
            {
                case MeterLook::modern:  MeterInk::fillRounded (g, dot.bounds, dot.colour, plan.elementCorner); break;
                case MeterLook::rack:    paintRackDot (g, dot); break;
                case MeterLook::classic: paintClassicDot (g, palette, dot); break;
            }
        }
    }
}

void drawLevelMeter (juce::Graphics& g, const ThemePalette& palette, int style, juce::Rectangle<float> area,
                     float rms, float peak, float hold, bool clip, int segments)
{
    drawLevelMeterLayer (g, palette, style, area, rms, peak, hold, clip, segments, MeterLayer::whole);
}

void drawLevelMeterLayer (juce::Graphics& g, const ThemePalette& palette, int style, juce::Rectangle<float> area,
                          float rms, float peak, float hold, bool clip, int segments, MeterLayer layer)
{
    const auto levels = MeterLevels::fromInputs (rms, peak, hold, clip);

    switch (levelMeterLook (style))
    {
        case MeterLook::classic:
            if (segments < 1)
                paintClassicBar (g, palette, ClassicBarPlan::make (palette, area, levels), layer);
            else if (drawsLevels (layer))
                paintClassicLadder (g, LedLadderPlan::classic (palette, area, levels, segments));
            break;

        case MeterLook::modern:
            paintModernMeter (g, palette, ModernMeterPlan::make (palette, area, levels), layer);
            break;

        case MeterLook::rack:
            paintRackLadder (g, LedLadderPlan::rack (palette, area, levels, segments), MeterGeometry::grown (area, 2.0f), layer);
            break;
    }
}

void drawBarIndicator (juce::Graphics& g, const ThemePalette& palette, int style, juce::Rectangle<float> area,
                       int lit, juce::Colour colour)
{
    paintSteps (g, StepIndicatorPlan::bar (palette, style, area, lit, colour));
}

void drawSegmentMeter (juce::Graphics& g, const ThemePalette& palette, int style, juce::Rectangle<float> area,
                       int lit, juce::Colour colour)
{
    paintSteps (g, StepIndicatorPlan::segments (palette, style, area, lit, colour));
}

void drawDotMeter (juce::Graphics& g, const ThemePalette& palette, int style, juce::Rectangle<float> area,
                   int lit, juce::Colour colour)
{
    paintDots (g, palette, StepIndicatorPlan::dots (palette, style, area, lit, colour));
}

} // namespace Norvane
