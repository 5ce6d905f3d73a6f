/*
 * Draws a channel cell into a Graphics context, either whole or split into a still layer and a
 * moving layer that a cache can paint separately. paintChannelCellLayer works out the level state
 * once and paints the shared background and border for still or whole paints. It then hands the
 * solo layout (sizeMode 2) to paintSoloLayout and every other size to paintCompactLayout. The
 * compact layout carves its rows the same way for every layer and draws only the pieces each layer
 * owns. Text goes through drawCellText, which lays out glyphs itself.
 */
#include "grid/CellPainting.h"

#include "grid/CellRules.h"
#include "grid/MeterPainters.h"
#include "grid/RfCellRules.h"
#include "grid/SoloCellPainting.h"
#include "look/FontCoverage.h"
#include "look/Fonts.h"

namespace Norvane
{
namespace
{
    /** The compact layout's sizes in the grid and the page form. */
    struct CompactForm
    {
        // Sizes in pixels. prepBadgeMax caps the prep badge's width, and page turns on the
        // page-only extras: the LISTEN tag, long prep text and quality dots.
        float padding, headerHeight, numberFont, labelFont, smallFont, prepBadgeMax;
        bool page;
    };

    // sizeMode 0 uses gridForm, and any other compact size uses pageForm.
    constexpr CompactForm gridForm { 4.0f, 12.0f, 10.0f, 9.5f, 9.0f, 34.0f, false };
    constexpr CompactForm pageForm { 10.0f, 18.0f, 14.0f, 13.0f, 11.0f, 58.0f, true };

    juce::Colour stateDotColour (const ThemePalette& palette, int state)
    {
        // Any state other than signal, hot or clip, including silent, gets a grey dot.
        switch (state)
        {
            case CellRules::LevelState::signal: return palette[PaletteRole::green];
            case CellRules::LevelState::hot:    return palette[PaletteRole::amber];
            case CellRules::LevelState::clip:   return palette[PaletteRole::red];
            default:                            return palette[PaletteRole::grey];
        }
    }

    void paintCommon (juce::Graphics& g, const CellPaintInput& in, int state)
    {
        const auto& palette = *in.palette;
        const auto W = (float) in.width, H = (float) in.height;
        // Inset one pixel from each edge and clamped at zero, so a cell under 2 pixels gives an
        // empty rectangle rather than a negative one.
        const juce::Rectangle<float> r { 1.0f, 1.0f, std::max (0.0f, W - 2.0f), std::max (0.0f, H - 2.0f) };

        auto background = palette[PaletteRole::panelBackground];
        auto border = palette[PaletteRole::outline];
        auto borderWidth = 1.0f;

        // Silent cells get a buttonFill background with the plain outline, and signal and hot
        // recolour only the border. The default branch takes clip and any unlisted state, giving a
        // red border twice as wide.
        switch (state)
        {
            case CellRules::LevelState::silent: background = palette[PaletteRole::buttonFill]; break;
            case CellRules::LevelState::signal: border = palette[PaletteRole::darkGreen]; break;
            case CellRules::LevelState::hot:    border = palette[PaletteRole::amber]; break;
            default:                            border = palette[PaletteRole::red]; borderWidth = 2.0f; break;
        }

        // Listening overrides the level border and background, so a clipping cell being listened
        // to shows the listening border, not red.
        if (in.listening)
        {
            border = palette[PaletteRole::listeningHighlight];
            borderWidth = 2.5f;
            background = palette[PaletteRole::panelBackground]
                             .overlaidWith (palette[PaletteRole::translucentAccent].withAlpha ((juce::uint8) 0x40));
        }

        const juce::Colour channelColour { in.colour };

        // A channel colour tints the background at alpha 0x1a and adds a strip along the top. A
        // colour of 0 means none.
        if (in.colour != 0)
            background = background.overlaidWith (channelColour.withAlpha ((juce::uint8) 0x1a));

        g.setColour (background);
        g.fillRoundedRectangle (r, 3.0f);

        if (in.colour != 0)
        {
            g.setColour (channelColour.withAlpha ((juce::uint8) 0xf2));
            g.fillRoundedRectangle ({ 4.0f, 2.0f, std::max (0.0f, W - 8.0f), 3.0f }, 1.5f);
        }

        g.setColour (border);
        g.drawRoundedRectangle (r, 3.0f, borderWidth);

        // The RF warning strip is a 4-pixel bar down the left edge, drawn only when the rules
        // return a role and never in the solo layout.
        if (in.hasRf && in.sizeMode != 2 && in.rf != nullptr)
        {
            if (const auto role = RfCellRules::warningStripRole (*in.rf))
            {
                g.setColour (palette[(size_t) *role].withAlpha (0.9f));
                g.fillRoundedRectangle ({ 1.0f, 1.0f, 4.0f, std::max (0.0f, H - 2.0f) }, 1.5f);
            }
        }

        // The flash is a thicker outline over the border, with its alpha clamped to 0..1.
        if (in.flashAlpha.has_value())
        {
            g.setColour (in.flashColour.withAlpha (juce::jlimit (0.0f, 1.0f, *in.flashAlpha)));
            g.drawRoundedRectangle (r, 3.0f, 3.5f);
        }
    }

    void drawQualityDots (juce::Graphics& g, const CellPaintInput& in, juce::Rectangle<float> area, int quality)
    {
        const auto& palette = *in.palette;
        // The lit colour depends on quality, while unlit bars use buttonFill.
        const auto lit = palette[(size_t) RfCellRules::qualityLitRole (quality)];

        // Non-classic styles hand the whole area to drawDotMeter.
        if (in.meterStyle != MeterStyle::classic)
        {
            drawDotMeter (g, palette, in.meterStyle, area, quality, lit);
            return;
        }

        // Five bars with four gaps. A 100-pixel area gives gap max (2, 3) = 3 and bars (100 - 12)
        // / 5 = 17.6 wide, and quality 3 lights the first three.
        const auto gap = std::max (2.0f, 0.03f * area.getWidth());
        const auto barWidth = (area.getWidth() - 4.0f * gap) / 5.0f;

        for (int i = 0; i < 5; ++i)
        {
            g.setColour (i < quality ? lit : palette[PaletteRole::buttonFill]);
            g.fillRoundedRectangle ({ area.getX() + (float) i * (barWidth + gap), area.getY(),
                                      std::max (0.0f, barWidth), area.getHeight() }, 2.0f);
        }
    }

    void drawCompactHeader (juce::Graphics& g, const CellPaintInput& in, const CompactForm& form, int state,
                            juce::Rectangle<float> row, float iw)
    {
        const auto& palette = *in.palette;
        const auto x0 = row.getX(), y0 = row.getY(), hh = row.getHeight();

        // The state dot is centred in a right-hand column c1 wide. In grid form d = 6, so c1 = min
        // (iw, 10).
        const auto d = form.headerHeight / 2.0f;
        const auto c1 = std::min (iw, d + 4.0f);
        const juce::Rectangle<float> dot { x0 + iw - c1 + (c1 - d) / 2.0f, y0 + (hh - d) / 2.0f, d, d };
        g.setColour (stateDotColour (palette, state));
        g.fillEllipse (dot);

        // Clip adds a translucent red halo 2 pixels out around the dot.
        if (state == CellRules::LevelState::clip)
        {
            g.setColour (palette[PaletteRole::red].withAlpha (0.4f));
            g.fillEllipse (dot.expanded (2.0f));
        }

        // A smaller dot, 0.7 of d, on the left marks routing: accent with a halo when
        // nameIsRouted, faint grey otherwise. c2 is its column, limited to what c1 leaves.
        const auto nd = 0.7f * d;
        const auto c2 = std::min (iw - c1, nd + 6.0f);
        const juce::Rectangle<float> nameDot { x0 + (c2 - nd) / 2.0f, y0 + (hh - nd) / 2.0f, nd, nd };

        if (in.nameIsRouted)
        {
            g.setColour (palette[PaletteRole::accent]);
            g.fillEllipse (nameDot);
            g.setColour (palette[PaletteRole::accent].withAlpha (0.25f));
            g.fillEllipse (nameDot.expanded (2.0f));
        }
        else
        {
            g.setColour (palette[PaletteRole::grey].withAlpha (0.35f));
            g.fillEllipse (nameDot);
        }

        // The channel number fills the space between the two dot columns.
        const juce::Rectangle<float> text { x0 + c2, y0, std::max (0.0f, iw - c1 - c2), hh };
        const auto numberColour = palette[in.listening ? PaletteRole::listeningHighlight : PaletteRole::accent];
        drawCellText (g, CellRules::channelNumberText (in.channelIndex), text, form.numberFont, true, numberColour,
                      juce::Justification::centredLeft);

        // Only the page form adds a LISTEN tag, right-aligned in at most 70 pixels of that space.
        if (form.page && in.listening)
            drawCellText (g, "LISTEN", text.withLeft (text.getRight() - std::min (text.getWidth(), 70.0f)),
                          form.smallFont, true, palette[PaletteRole::listeningHighlight],
                          juce::Justification::centredRight);
    }

    void drawLabelRow (juce::Graphics& g, const CellPaintInput& in, const CompactForm& form, int state,
                       juce::Rectangle<float> row)
    {
        const auto& palette = *in.palette;
        const auto iw = row.getWidth();
        auto labelWidth = iw;

        if (in.prep != 0)
        {
            // The badge width is the least of the row, the form's cap and 42% of the row. A
            // 100-pixel grid row gives min (100, 34, 42) = 34, which leaves the label (100 - 34) -
            // 4 = 62.
            const auto bw = std::min ({ iw, form.prepBadgeMax, 0.42f * iw });
            const auto badge = row.withLeft (row.getRight() - bw);
            const auto colour = palette[(size_t) CellRules::prepColourRole (in.prep)];

            g.setColour (colour);
            g.drawRoundedRectangle (badge.reduced (1.0f), 3.0f, 1.0f);
            // Page form shows the long prep text and grid form the short one, at 78% of the label
            // size.
            drawCellText (g, form.page ? CellRules::prepLongText (in.prep) : CellRules::prepShortText (in.prep), badge,
                          form.labelFont * 0.78f, true, colour, juce::Justification::centred);

            labelWidth = (iw - bw) - std::min (iw - bw, 4.0f);
        }

        // Silent cells dim their label.
        drawCellText (g, in.label, row.withWidth (labelWidth), form.labelFont, true,
                      palette[state == CellRules::LevelState::silent ? PaletteRole::dimText : PaletteRole::primaryText],
                      juce::Justification::centredLeft);
    }

    void drawRfRow (juce::Graphics& g, const CellPaintInput& in, const CompactForm& form, juce::Rectangle<float> row)
    {
        const auto& palette = *in.palette;
        const auto& t = *in.rf;
        const auto rowH = row.getHeight();
        const auto y2 = row.getY();
        const auto textHeight = form.smallFont * 0.95f;

        // From the left come a battery icon 1.9 row-heights wide, a 3-pixel gap, then battery text
        // 1.7 row-heights wide if there is any. The status text takes 1.7 row-heights from the
        // right.
        const auto battery = row.removeFromLeft (1.9f * rowH);
        drawBatteryIcon (g, palette, t,
                         { battery.getX() + 1.0f, y2 + 2.0f, std::max (0.0f, battery.getWidth() - 2.0f),
                           std::max (0.0f, rowH - 4.0f) });
        row.removeFromLeft (3.0f);

        if (const auto text = RfCellRules::compactBatteryText (t); text.text.isNotEmpty())
            drawCellText (g, text.text, row.removeFromLeft (1.7f * rowH), textHeight, true, palette[(size_t) text.role],
                          juce::Justification::centredLeft);

        const auto status = RfCellRules::compactStatusText (t);
        drawCellText (g, status.text, row.removeFromRight (1.7f * rowH), textHeight, true,
                      palette[(size_t) status.role], juce::Justification::centredRight);

        // The RF bar meter fills what is left, and only when more than 8 pixels remain.
        if (row.getWidth() > 8.0f)
            drawSegmentMeter (g, palette, in.meterStyle,
                              { row.getX() + 3.0f, y2 + 0.24f * rowH, std::max (0.0f, row.getWidth() - 6.0f),
                                std::max (0.0f, 0.52f * rowH) },
                              RfCellRules::compactRfBarCount (t), SignalColours::rfOrange);
    }

    void paintCompactLayout (juce::Graphics& g, const CellPaintInput& in, int state, CellLayer layer)
    {
        // whole sets both flags, so one call draws everything.
        const auto still = layer != CellLayer::moving;
        const auto moving = layer != CellLayer::still;
        const auto& palette = *in.palette;
        const auto& form = in.sizeMode == 0 ? gridForm : pageForm;
        const auto P = form.padding;

        // The inner area sits inside the 1-pixel inset plus the form's padding on each side.
        juce::Rectangle<float> inner { 1.0f + P, 1.0f + P, std::max (0.0f, (float) in.width - 2.0f - 2.0f * P),
                                       std::max (0.0f, (float) in.height - 2.0f - 2.0f * P) };
        const auto iw = inner.getWidth();

        const auto headerRow = inner.removeFromTop (form.headerHeight);
        const auto labelRow = inner.removeFromTop (form.labelFont + 4.0f);

        if (still)
        {
            drawCompactHeader (g, in, form, state, headerRow, iw);
            drawLabelRow (g, in, form, state, labelRow);
        }

        // Rows are removed whatever the layer, so still and moving paints lay out identically. The
        // moving text and meter levels therefore fall exactly on the space the still image
        // reserved.
        if (in.hasRf && in.rf != nullptr)
        {
            const auto rfRow = inner.removeFromTop (std::max (form.smallFont + 5.0f, 13.0f));

            if (still)
                drawRfRow (g, in, form, rfRow);

            // Leaves 2 pixels of space under the RF row.
            inner.removeFromTop (2.0f);
        }

        const auto bottom = inner.removeFromBottom (form.smallFont + 4.0f);
        // The fixed dB caption takes up to two small-font widths at the left of the bottom row.
        // The level text, which changes, is right-aligned in the rest and belongs to the moving
        // layer.
        const auto dbWidth = std::min (iw, 2.0f * form.smallFont);

        if (still)
            drawCellText (g, "dB", bottom.withWidth (dbWidth), form.smallFont * 0.85f, false,
                          palette[PaletteRole::secondaryText], juce::Justification::centredLeft);

        // Clip turns the level text red.
        if (moving)
            drawCellText (g, CellRules::levelText (CellRules::shownLevelDb (in.meterMode, in.displayPeakDb, in.displayRmsDb)),
                          bottom.withTrimmedLeft (dbWidth), form.smallFont, true,
                          palette[state == CellRules::LevelState::clip ? PaletteRole::red : PaletteRole::primaryText],
                          juce::Justification::centredRight);

        // Quality dots appear only in page form, with an RF record whose quality is not negative.
        // They take a 7-pixel row, with 3-pixel gaps above and below, from the bottom of the meter
        // area.
        if (form.page && in.hasRf && in.rf != nullptr && in.rf->quality >= 0)
        {
            inner.removeFromBottom (3.0f);
            const auto dots = inner.removeFromBottom (7.0f);

            if (still)
                drawQualityDots (g, in, dots, in.rf->quality);

            inner.removeFromBottom (3.0f);
        }

        // The meter gets the full inner width and the remaining height less 2 pixels at top and
        // bottom. Under 5 pixels it is not drawn.
        const juce::Rectangle<float> meter { inner.getX(), inner.getY() + 2.0f, iw, std::max (0.0f, inner.getHeight() - 4.0f) };

        // The meter's body goes with the still layer; its levels are the last of the moving one.
        if (meter.getHeight() >= 5.0f && layer != CellLayer::moving)
            drawLevelMeterLayer (g, palette, in.meterStyle, meter, CellRules::meterNorm (in.displayRmsDb),
                                 CellRules::meterNorm (in.displayPeakDb), CellRules::meterNorm (in.holdDb), in.clipping, -1,
                                 layer == CellLayer::whole ? MeterLayer::whole : MeterLayer::body);

        // Drawn last in the moving layer, so the levels sit over the level text's row neighbours
        // and nothing covers them.
        if (meter.getHeight() >= 5.0f && layer == CellLayer::moving)
            drawLevelMeterLayer (g, palette, in.meterStyle, meter, CellRules::meterNorm (in.displayRmsDb),
                                 CellRules::meterNorm (in.displayPeakDb), CellRules::meterNorm (in.holdDb), in.clipping, -1,
                                 MeterLayer::levels);
    }
}

void drawCellText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                   bool bold, juce::Colour colour, juce::Justification justification)
{
    // Skips all font and layout work for empty text, empty areas and areas the clip misses.
    if (area.isEmpty() || text.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    const auto font = jetbrainsFont (height, bold);
    g.setFont (font);
    g.setColour (colour);

    // The same layout Graphics::drawText makes, without its shared cache of
    // 128 layouts: a grid draws several hundred texts a frame, so that cache
    // misses anyway, and its look-up, which compares fonts and strings, cost
    // ten times the layout it saved.
    juce::GlyphArrangement arrangement;
    // Labels and names come from devices, receivers and presets.
    arrangement.addCurtailedLineOfText (font, drawableText (font, text), 0.0f, 0.0f, area.getWidth(), true);
    // The line was laid out at the origin and cut to the area's width with an ellipsis.
    // Justification moves it into the area.
    arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                               area.getHeight(), justification);
    arrangement.draw (g);
}

void drawBatteryIcon (juce::Graphics& g, const ThemePalette& palette, const RfChannelTelemetry& t,
                      juce::Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The nub is 28% of the height wide, capped by the whole width. The body's outline spans the
    // rest.
    const auto nubWidth = std::min (w, 0.28f * h);
    const auto colour = RfCellRules::batteryColour (palette, t);

    g.setColour (palette[PaletteRole::outline]);
    g.drawRoundedRectangle ({ x, y, w - nubWidth, h }, 2.0f, 1.0f);

    g.setColour (colour);
    const auto nubX = x + w - nubWidth;
    // The nub is filled in the charge colour, half the height tall and centred in its column.
    g.fillRect (juce::Rectangle<float> (0.28f * h, h / 2.0f).withCentre ({ nubX + nubWidth / 2.0f, y + h / 2.0f }));

    // Negative bars draw no fill. Otherwise the fill spans bars / 5 of the body's inner width,
    // clamped to 0..1, so 3 bars fill 60%.
    if (t.batteryBars >= 0)
        g.fillRoundedRectangle ({ x + 2.0f, y + 2.0f,
                                  std::max (0.0f, w - nubWidth - 4.0f) * juce::jlimit (0.0f, 1.0f, (float) t.batteryBars / 5.0f),
                                  std::max (0.0f, h - 4.0f) }, 1.5f);
}

void paintChannelCell (juce::Graphics& g, const CellPaintInput& input)
{
    // The one-pass paint used when nothing is kept.
    paintChannelCellLayer (g, input, CellLayer::whole);
}

void paintChannelCellLayer (juce::Graphics& g, const CellPaintInput& input, CellLayer layer)
{
    // Solo cells can only be painted whole; split layers exist only for compact sizes.
    jassert (layer == CellLayer::whole || input.sizeMode != 2);
    // The level state is worked out once and shared by the background, header, label and level
    // text.
    const auto state = CellRules::levelState (input.displayPeakDb, input.clipping);

    // The moving layer skips the background so it can be drawn over a kept still image.
    if (layer != CellLayer::moving)
        paintCommon (g, input, state);

    // The solo layout is painted in full whatever the layer.
    if (input.sizeMode == 2)
        paintSoloLayout (g, input);
    else
        paintCompactLayout (g, input, state, layer);
}

} // namespace Norvane
