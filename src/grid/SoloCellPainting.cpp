/*
 * Paints the solo view of one channel cell. paintSoloLayout copies the input, swaps a null rf for
 * a static default telemetry so every helper may dereference in.rf, and then carves one content
 * rectangle from the top down: title row, badge row, an optional trend strip taken from the
 * bottom, and three columns left to right. Each helper draws only inside the rectangle it is
 * handed and removes rows from its own copy. drawSectionHeader is the exception: it takes the
 * column by reference, so the caller's column shrinks. The quality, battery and trend parts are
 * drawn only when the channel has RF telemetry.
 */
#include "grid/SoloCellPainting.h"

#include "grid/CellRules.h"
#include "grid/MeterPainters.h"
#include "grid/RfCellRules.h"
#include "grid/RfTrendHistory.h"
#include "grid/Sparkline.h"

namespace Norvane
{
namespace
{
    // Margin on every side inside a 1 px border. A 200 px wide cell leaves 200 - 2 - 40 = 158 px
    // of content width.
    constexpr float contentInset = 20.0f;

    /** A column's title row: a title on the left, an optional text on the right. */
    void drawSectionHeader (juce::Graphics& g, const ThemePalette& palette, juce::Rectangle<float>& column,
                            const juce::String& title, const juce::String& right = {})
    {
        // Removing from the caller's column means that whatever the caller draws next starts 18 px
        // lower, under the header.
        const auto row = column.removeFromTop (18.0f);
        const auto colour = palette[PaletteRole::secondaryText];
        drawCellText (g, title, row, 13.0f, true, colour, juce::Justification::centredLeft);
        drawCellText (g, right, row, 13.0f, true, colour, juce::Justification::centredRight);
    }

    // The channel number and label get the left 60 % of the content width. The RF detail is
    // right-justified in whatever remains of the row.
    void drawTitleRow (juce::Graphics& g, const CellPaintInput& in, juce::Rectangle<float> row, float contentWidth)
    {
        const auto& palette = *in.palette;
        const auto left = row.removeFromLeft (0.6f * contentWidth);
        drawCellText (g, CellRules::channelNumberText (in.channelIndex) + "  " + in.label, left, 28.0f, true,
                      palette[in.listening ? PaletteRole::listeningHighlight : PaletteRole::accent],
                      juce::Justification::centredLeft);

        // Only the detail text depends on RF. The title itself is drawn for every channel.
        if (in.hasRf)
            drawCellText (g, RfCellRules::soloTitleDetail (*in.rf), row, 15.0f, false,
                          palette[PaletteRole::secondaryText], juce::Justification::centredRight);
    }

    // Each badge is sized from its text: 8.5 px per character plus 12 px of padding, so a
    // four-character badge is 46 px wide, followed by a 6 px gap. Once the row runs out,
    // removeFromLeft gives later badges whatever width remains, down to none.
    void drawBadgeRow (juce::Graphics& g, const CellPaintInput& in, juce::Rectangle<float> row)
    {
        // *in.rf is always valid here, because paintSoloLayout substitutes its default telemetry
        // when rf is null.
        for (const auto& badge : RfCellRules::soloBadges (in.prep, in.listening, in.hasRf, *in.rf))
        {
            const auto area = row.removeFromLeft ((float) badge.text.length() * 8.5f + 12.0f);
            const auto colour = (*in.palette)[(size_t) badge.role];

            g.setColour (colour);
            g.drawRoundedRectangle (area, 3.0f, 1.0f);
            drawCellText (g, badge.text, area, 11.0f, true, colour, juce::Justification::centred);
            row.removeFromLeft (6.0f);
        }
    }

    void drawAudioColumn (juce::Graphics& g, const CellPaintInput& in, juce::Rectangle<float> column)
    {
        const auto& palette = *in.palette;
        drawSectionHeader (g, palette, column, "AUDIO");

        auto level = CellRules::levelText (CellRules::shownLevelDb (in.meterMode, in.displayPeakDb, in.displayRmsDb));

        // Only a numeric reading gets the unit; the "---" text stays bare.
        if (level != "---")
            level << " dB";

        drawCellText (g, level, column.removeFromBottom (26.0f), 20.0f, true,
                      palette[in.clipping ? PaletteRole::red : PaletteRole::primaryText], juce::Justification::centred);

        // The meter is centred: it is 52 % wide with 24 % margins on each side, and inset 4 px top
        // and bottom. Its height is clamped at zero for very short columns.
        const juce::Rectangle<float> meter { column.getX() + 0.24f * column.getWidth(), column.getY() + 4.0f,
                                             0.52f * column.getWidth(), std::max (0.0f, column.getHeight() - 8.0f) };
        drawLevelMeter (g, palette, in.meterStyle, meter, CellRules::meterNorm (in.displayRmsDb),
                        CellRules::meterNorm (in.displayPeakDb), CellRules::meterNorm (in.holdDb), in.clipping, 16);
    }

    // Each antenna column has three parts: a name and level label at the bottom, an activity LED
    // at the top, and a bar indicator filling the middle 40 % of the width.
    void drawAntennaColumn (juce::Graphics& g, const CellPaintInput& in, juce::Rectangle<float> column,
                            const juce::String& name, bool active, int level, int leds)
    {
        const auto& palette = *in.palette;
        const auto x = column.getX(), w = column.getWidth();

        // A level that RfValueRange rejects is shown as "-" instead of a number, for example "A
        // -".
        drawCellText (g, name + " " + (RfValueRange::isRfLevel (level) ? juce::String (level) : juce::String ("-")),
                      column.removeFromBottom (15.0f), 11.0f, false, palette[PaletteRole::secondaryText],
                      juce::Justification::centred);

        const auto ledRow = column.removeFromTop (14.0f);
        // A 10 px LED, centred horizontally at the top of the 14 px LED row.
        const juce::Rectangle<float> led { x + w / 2.0f - 5.0f, ledRow.getY(), 10.0f, 10.0f };

        // An active antenna gets a translucent halo 2 px larger than the LED, drawn under the
        // solid cyan dot.
        if (active)
        {
            g.setColour (SignalColours::antennaCyan.withAlpha ((juce::uint8) 0x59));
            g.fillEllipse (led.expanded (2.0f));
            g.setColour (SignalColours::antennaCyan);
            g.fillEllipse (led);
        }
        else
        {
            g.setColour (palette[PaletteRole::buttonFill].darker (0.2f));
            g.fillEllipse (led);
            g.setColour (palette[PaletteRole::outline]);
            g.drawEllipse (led, 1.0f);
        }

        column.removeFromTop (4.0f);
        drawBarIndicator (g, palette, in.meterStyle,
                          { x + 0.3f * w, column.getY(), 0.4f * w, column.getHeight() },
                          RfCellRules::antennaBarCount (leds, level), SignalColours::rfOrange);
    }

    void drawRfColumn (juce::Graphics& g, const CellPaintInput& in, juce::Rectangle<float> column)
    {
        const auto& palette = *in.palette;

        // Without telemetry, a two-line note replaces the whole RF column and no header is drawn.
        if (! in.hasRf)
        {
            // Two lines drawn one under the other: drawText shows a newline as a blank.
            const auto lineHeight = 17.0f;
            const auto colour = palette[PaletteRole::dimText];
            drawCellText (g, "No RF telemetry on this channel.", column.removeFromTop (lineHeight), 13.0f, false,
                          colour, juce::Justification::topLeft);
            drawCellText (g, "Add a receiver in SETUP > RF telemetry.", column.removeFromTop (lineHeight), 13.0f,
                          false, colour, juce::Justification::topLeft);
            return;
        }

        const auto& t = *in.rf;
        drawSectionHeader (g, palette, column, "RF");

        // Antenna A takes the left half, then a 10 px gap comes out of the right half. In a 200 px
        // column, A gets 100 px and B gets 90 px.
        const auto a = column.removeFromLeft (column.getWidth() / 2.0f);
        column.removeFromLeft (10.0f);

        // The antenna value lights A for 1, B for 2 and both for 3. Any other value lights neither
        // LED.
        drawAntennaColumn (g, in, a, "A", t.antenna == 1 || t.antenna == 3, t.rfLevelA, t.rfLedsA);
        drawAntennaColumn (g, in, column, "B", t.antenna == 2 || t.antenna == 3, t.rfLevelB, t.rfLedsB);
    }

    // Only called when hasRf is true, so t is real telemetry rather than the default.
    void drawQualityAndBatteryColumn (juce::Graphics& g, const CellPaintInput& in, juce::Rectangle<float> column)
    {
        const auto& palette = *in.palette;
        const auto& t = *in.rf;

        drawSectionHeader (g, palette, column, "QUALITY", RfCellRules::qualityText (t.quality));
        // A negative quality is drawn as 0, which lights no dots.
        drawDotMeter (g, palette, in.meterStyle, column.removeFromTop (26.0f), std::max (0, t.quality),
                      SignalColours::qualityPurple);
        column.removeFromTop (16.0f);

        drawSectionHeader (g, palette, column, "BATTERY");
        auto row = column.removeFromTop (30.0f);
        const auto icon = row.removeFromLeft (46.0f);
        // The battery icon is inset 2 px at the sides and 6 px at the top and bottom of its 46 x
        // 30 slot, which gives 42 x 18.
        drawBatteryIcon (g, palette, t, { icon.getX() + 2.0f, icon.getY() + 6.0f, std::max (0.0f, icon.getWidth() - 4.0f),
                                          std::max (0.0f, icon.getHeight() - 12.0f) });
        row.removeFromLeft (10.0f);
        drawCellText (g, RfCellRules::soloBatteryText (t), row, 12.0f, false, palette[PaletteRole::primaryText],
                      juce::Justification::centredLeft);
    }

    void drawTrendBox (juce::Graphics& g, const CellPaintInput& in, juce::Rectangle<float> box)
    {
        // A cell too small to leave any trend area draws nothing here.
        if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
            return;

        const auto& palette = *in.palette;
        const auto& history = *in.history;

        // Title row layout: "TREND" takes the left 60 px, "RF" the rightmost 34 px, and "BATT" the
        // 50 px just left of that.
        auto title = box.removeFromTop (14.0f);
        drawCellText (g, "TREND", title.removeFromLeft (60.0f), 11.0f, true, palette[PaletteRole::secondaryText],
                      juce::Justification::centredLeft);
        drawCellText (g, "RF", title.removeFromRight (34.0f), 11.0f, true, SignalColours::rfOrange,
                      juce::Justification::centredRight);
        drawCellText (g, "BATT", title.removeFromRight (50.0f), 11.0f, true, palette[PaletteRole::green],
                      juce::Justification::centredRight);

        g.setColour (palette[PaletteRole::buttonFill].darker (0.3f));
        g.fillRoundedRectangle (box, 3.0f);

        const juce::Rectangle<float> area { box.getX() + 5.0f, box.getY() + 4.0f, std::max (0.0f, box.getWidth() - 10.0f),
                                            std::max (0.0f, box.getHeight() - 8.0f) };
        // Only the first historyCount entries are valid. The caller guarantees at least two, the
        // minimum for a non-empty sparkline.
        const auto count = (size_t) history.historyCount;
        const juce::PathStrokeType stroke (1.6f);

        // Battery is stroked first so that the RF line lies on top wherever the two cross.
        g.setColour (palette[PaletteRole::green]);
        g.strokePath (makeSparklinePath ({ history.battHistory.data(), count }, area), stroke);
        g.setColour (SignalColours::rfOrange);
        g.strokePath (makeSparklinePath ({ history.rfHistory.data(), count }, area), stroke);
    }
}

void paintSoloLayout (juce::Graphics& g, const CellPaintInput& in)
{
    // A static default telemetry, so that helpers never see a null rf.
    static const RfChannelTelemetry noTelemetry;
    // Working on a copy leaves the caller's input untouched by the substitution.
    auto input = in;

    if (input.rf == nullptr)
    {
        input.rf = &noTelemetry;
        input.hasRf = false;
    }

    juce::Rectangle<float> content { 1.0f + contentInset, 1.0f + contentInset,
                                     std::max (0.0f, (float) in.width - 2.0f - 2.0f * contentInset),
                                     std::max (0.0f, (float) in.height - 2.0f - 2.0f * contentInset) };
    // Column widths are fractions of this fixed width, not of what remains. With cw = 600: audio
    // 144 px, gap 16, RF 204 px, gap 16, and the remaining 220 px go to quality and battery.
    const auto cw = content.getWidth();

    drawTitleRow (g, input, content.removeFromTop (40.0f), cw);
    content.removeFromTop (6.0f);
    drawBadgeRow (g, input, content.removeFromTop (20.0f));
    content.removeFromTop (10.0f);

    std::optional<juce::Rectangle<float>> trend;

    // The trend strip needs RF, a history and at least two points; otherwise its 54 px stay with
    // the columns.
    if (input.hasRf && input.history != nullptr && input.history->historyCount >= 2)
    {
        trend = content.removeFromBottom (46.0f);
        content.removeFromBottom (8.0f);
    }

    const auto audio = content.removeFromLeft (0.24f * cw);
    content.removeFromLeft (16.0f);
    const auto rf = content.removeFromLeft (0.34f * cw);
    content.removeFromLeft (16.0f);

    drawAudioColumn (g, input, audio);
    drawRfColumn (g, input, rf);

    // Without RF, the area to the right of the RF column is left empty.
    if (input.hasRf)
        drawQualityAndBatteryColumn (g, input, content);

    if (trend.has_value())
        drawTrendBox (g, input, *trend);
}

} // namespace Norvane
