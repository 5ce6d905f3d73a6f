/*
 * Paints a table with one row per wireless channel, in a desk layout or a larger Show Mode layout
 * with an exit button. A timer only repaints. Each paint pulls the rows through getRows, sorts
 * them with compareRunwayRows, and draws the title, the summary, the column headers and as many
 * rows as fit. Headers and rows share one column layout so they line up, and RfOverviewRules
 * supplies the texts, colour roles and severities.
 */
#include "rf/RfOverviewComponent.h"

#include <algorithm>
#include <cmath>

#include "grid/MeterPainters.h"
#include "look/FontCoverage.h"
#include "look/Fonts.h"
#include "look/ThemeBroadcaster.h"
#include "platform/Clock.h"
#include "rf/RfOverviewRules.h"

namespace Norvane
{
namespace
{
    // Shares of the full strip width for every column but the last; PREP takes what is left, 0.14
    // of the width.
    constexpr std::array<float, RfOverviewComponent::columnCount - 1> columnShares { 0.07f, 0.26f, 0.09f, 0.13f,
                                                                                     0.13f, 0.10f, 0.08f };
    constexpr std::array<const char*, RfOverviewComponent::columnCount> columnTitles { "CH", "CHANNEL", "BATT", "RUNTIME",
                                                                                      "RF", "Q", "ANT", "PREP" };

    // Indices into Columns, in the same order as columnTitles.
    enum Column { ch, channel, batt, runtime, rf, quality, ant, prep };

    // Channel and transmitter names come from receivers: a character the face
    // lacks is drawn as a replacement rather than loaded as an empty glyph.
    void drawLeft (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
    {
        // The last argument ends a text that overflows its column with an ellipsis instead of
        // letting it run into the next column.
        g.drawText (drawableText (g.getCurrentFont(), text), area, juce::Justification::centredLeft, true);
    }

    juce::Rectangle<float> centredBox (juce::Rectangle<float> column, float width, float height)
    {
        // Keeps the asked size even when the column is smaller; callers clamp the width where it
        // matters.
        return juce::Rectangle<float> (width, height).withCentre (column.getCentre());
    }
}

/** Sizes and fonts of one layout, made once per paint. */
struct RfOverviewComponent::Metrics
{
    // Every size and font has a desk value and a larger Show Mode value; only emptyFont is the
    // same in both.
    explicit Metrics (bool show)
        : showMode (show),
          margin (show ? 24.0f : 14.0f),
          titleHeight (show ? 46.0f : 30.0f),
          gap (show ? 10.0f : 6.0f),
          headerHeight (show ? 22.0f : 18.0f),
          badgeWidth (show ? 110.0f : 78.0f),
          titleFont (jetbrainsFont (show ? 26.0f : 18.0f, true)),
          summaryFont (jetbrainsFont (show ? 18.0f : 13.0f, true)),
          headerFont (jetbrainsFont (show ? 13.0f : 11.0f, true)),
          rowBoldFont (jetbrainsFont (show ? 18.0f : 13.0f, true)),
          rowRegularFont (jetbrainsFont (show ? 18.0f : 13.0f, false)),
          antennaFont (jetbrainsFont (show ? 16.0f : 12.0f, true)),
          badgeFont (jetbrainsFont (show ? 13.0f : 10.5f, true)),
          emptyFont (jetbrainsFont (15.0f, false))
    {
    }

    bool showMode;
    float margin, titleHeight, gap, headerHeight, badgeWidth;
    juce::Font titleFont, summaryFont, headerFont, rowBoldFont, rowRegularFont, antennaFont, badgeFont, emptyFont;
};

RfOverviewComponent::RfOverviewComponent (ThemeBroadcaster* themeBroadcaster, bool showModeLayout)
    : theme (themeBroadcaster),
      showMode (showModeLayout)
{
    exitButton.onClick = [this]
    {
        if (onExit != nullptr)
            onExit();
    };
    addChildComponent (exitButton);
    exitButton.setVisible (showMode);

    // Both layouts fill every pixel: nothing behind them need be painted.
    setOpaque (true);

    // Integer division gives 166 ms in Show Mode and 333 ms on the desk; only Show Mode blinks
    // rows.
    startTimer (showMode ? 1000 / 6 : 1000 / 3);
    setSize (showMode ? 1000 : 760, showMode ? 700 : 540);
}

RfOverviewComponent::~RfOverviewComponent()
{
    // Stops the repaint timer and drops the owner's callbacks before the members go.
    stopTimer();
    exitButton.onClick = nullptr;
    getRows = nullptr;
    onExit = nullptr;
}

void RfOverviewComponent::timerCallback()
{
    repaint();
}

void RfOverviewComponent::resized()
{
    // The desk layout has no button to place; the Show Mode button keeps a fixed 22 px from the
    // right edge.
    if (showMode)
        exitButton.setBounds (getWidth() - 190, 18, 168, 34);
}

RfOverviewComponent::Columns RfOverviewComponent::layoutColumns (juce::Rectangle<float> strip) noexcept
{
    Columns columns;
    auto rest = strip;

    for (size_t i = 0; i < columnShares.size(); ++i)
        columns[i] = rest.removeFromLeft (std::min (rest.getWidth(), columnShares[i] * strip.getWidth()));

    columns[prep] = rest;
    return columns;
}

void RfOverviewComponent::drawColumnHeaders (juce::Graphics& g, juce::Rectangle<float> strip)
{
    // The same 2 px inset the rows use in drawRow, so titles sit over their cells.
    const auto columns = layoutColumns (strip.reduced (2.0f, 0.0f));

    for (size_t i = 0; i < columns.size(); ++i)
        drawLeft (g, columnTitles[i], columns[i]);
}

void RfOverviewComponent::drawBatteryIcon (juce::Graphics& g, const ThemePalette& palette, juce::Rectangle<float> box,
                                           const RfRow& row)
{
    const auto x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
    const auto nub = 0.28f * h;
    // Clamped to the box width, so a very narrow box gives a body width of zero rather than a
    // negative one.
    const auto reserve = std::min (w, nub);
    const auto colour = RfOverviewRules::batteryColour (palette, row);

    g.setColour (palette[PaletteRole::outline]);
    g.drawRoundedRectangle ({ x, y, w - reserve, h }, 2.0f, 1.0f);

    g.setColour (colour);
    g.fillRect (juce::Rectangle<float> (x + w - reserve + (reserve - nub) / 2.0f, y + h / 4.0f, nub, h / 2.0f));

    // A negative count is unreported and shows only the outline and nub. The bars fill fifths: 3
    // fills 60% of the inner width, and anything above 5 fills it all.
    if (row.batteryBars >= 0)
    {
        const auto fill = juce::jlimit (0.0f, 1.0f, (float) row.batteryBars / 5.0f);
        g.fillRoundedRectangle ({ x + 2.0f, y + 2.0f, std::max (w - reserve - 4.0f, 0.0f) * fill, std::max (h - 4.0f, 0.0f) },
                                1.5f);
    }
}

void RfOverviewComponent::paint (juce::Graphics& g)
{
    // Show Mode is the stage display: its background is dark whatever the
    // desk's theme, so everything on it takes the dark palette.
    const auto& palette = showMode ? darkPalette : theme->palette();
    const Metrics metrics (showMode);

    g.fillAll (showMode ? juce::Colour (showModeBackground) : palette[PaletteRole::windowBackground]);

    auto rows = getRows != nullptr ? getRows() : std::vector<RfRow>();
    std::sort (rows.begin(), rows.end(), compareRunwayRows);

    const auto m = metrics.margin;
    // Clamped, so a component smaller than twice the margin gets an empty area rather than a
    // negative one.
    const juce::Rectangle<float> content (m, m, std::max ((float) getWidth() - 2.0f * m, 0.0f),
                                          std::max ((float) getHeight() - 2.0f * m, 0.0f));
    auto rest = content;

    const auto title = rest.removeFromTop (metrics.titleHeight);
    g.setColour (palette[PaletteRole::primaryText]);
    g.setFont (metrics.titleFont);
    drawLeft (g, showMode ? "SHOW MODE  -  RF STATUS" : "Battery Runway  /  RF Overview", title);

    // In Show Mode the exit button sits at the right end of the title strip.
    const auto summary = RfOverviewRules::summary (rows);
    g.setColour (palette[(size_t) summary.role]);
    g.setFont (metrics.summaryFont);
    // In Show Mode up to 200 px are taken off the right, never more than the title is wide.
    g.drawText (summary.text, showMode ? title.withTrimmedRight (std::min (title.getWidth(), 200.0f)) : title,
                juce::Justification::centredRight, true);

    rest.removeFromTop (metrics.gap);

    // With no rows the headers are skipped too; only the title, the summary and the hint are
    // drawn.
    if (rows.empty())
    {
        g.setColour (palette[PaletteRole::dimText]);
        g.setFont (metrics.emptyFont);
        g.drawText ("No wireless channels mapped. Add a receiver in SETUP > RF telemetry.", rest.removeFromTop (24.0f),
                    juce::Justification::centredTop, true);
        return;
    }

    const auto header = rest.removeFromTop (metrics.headerHeight);
    g.setColour (palette[PaletteRole::secondaryText]);
    g.setFont (metrics.headerFont);
    drawColumnHeaders (g, header);
    g.setColour (palette[PaletteRole::outline]);
    g.drawLine (content.getX(), header.getBottom(), content.getRight(), header.getBottom(), 1.0f);

    const auto rowHeight = RfOverviewRules::rowHeight (showMode, rest.getHeight(), rows.size());
    // The phase comes from the monotonic clock, so all blinking rows switch together.
    const bool blinkOn = showMode && RfOverviewRules::blinkOn (Clock::get().monotonicMs());

    // Rows that do not fit are left out: the runway order puts the least
    // urgent last, and the overview never scrolls. Show Mode rows share the
    // height exactly, so the count allows for rounding in the division.
    const auto fitting = (size_t) std::floor ((rest.getHeight() + 0.01f) / rowHeight);

    for (size_t i = 0; i < std::min (rows.size(), fitting); ++i)
        drawRow (g, palette, metrics, rows[i], rest.withY (rest.getY() + (float) i * rowHeight).withHeight (rowHeight),
                 m, content.getWidth(), blinkOn);
}

void RfOverviewComponent::drawRow (juce::Graphics& g, const ThemePalette& palette, const Metrics& metrics,
                                   const RfRow& row, juce::Rectangle<float> r, float separatorLeft,
                                   float separatorWidth, bool blinkOn) const
{
    const auto h = r.getHeight();

    if (const auto tint = RfOverviewRules::rowTint (palette, row.severity, metrics.showMode, blinkOn); ! tint.isTransparent())
    {
        g.setColour (tint);
        // Inset 1 px at top and bottom, so the tints of neighbouring rows never touch.
        g.fillRoundedRectangle ({ r.getX(), r.getY() + 1.0f, r.getWidth(), h - 2.0f }, 3.0f);
    }

    const auto columns = layoutColumns ({ r.getX() + 2.0f, r.getY(), std::max (r.getWidth() - 4.0f, 0.0f), h });

    {
        auto column = columns[ch];
        // The severity dot gets a box 0.34 of the row height wide at the left of the CH column,
        // and the number gets the rest; a 30 px row gives a 10.2 px box holding a 7.8 px dot.
        const auto dotBox = column.removeFromLeft (std::min (column.getWidth(), 0.34f * h));
        const auto diameter = 0.26f * h;
        g.setColour (palette[(size_t) RfOverviewRules::severityRole (row.severity)]);
        g.fillEllipse (centredBox (dotBox, diameter, diameter));

        g.setColour (palette[PaletteRole::primaryText]);
        g.setFont (metrics.rowBoldFont);
        // Padded to two digits, so 7 shows as "07"; longer numbers are shown whole.
        drawLeft (g, juce::String (row.channel).paddedLeft ('0', 2), column);
    }

    g.setColour (palette[row.present ? PaletteRole::primaryText : PaletteRole::dimText]);
    g.setFont (row.present ? metrics.rowBoldFont : metrics.rowRegularFont);
    drawLeft (g, row.tx.isEmpty() ? row.name : row.name + "  (" + row.tx + ")", columns[channel]);

    // 1.5 by 0.46 of the row height, centred in its column but not clamped to it.
    drawBatteryIcon (g, palette, centredBox (columns[batt], 1.5f * h, 0.46f * h), row);

    const auto runtimeText = RfOverviewRules::runtimeText (row);
    g.setColour (palette[(size_t) runtimeText.role]);
    g.setFont (metrics.rowBoldFont);
    drawLeft (g, runtimeText.text, columns[runtime]);

    const auto style = theme->meterStyle;
    drawSegmentMeter (g, palette, style, centredBox (columns[rf], std::min (columns[rf].getWidth(), 80.0f), 0.34f * h),
                      row.rfBars, SignalColours::rfOrange);
    drawDotMeter (g, palette, style, centredBox (columns[quality], std::min (columns[quality].getWidth(), 80.0f), 0.5f * h),
                  row.quality, SignalColours::qualityPurple);

    const auto antennaText = RfOverviewRules::antennaText (row);
    g.setColour (palette[(size_t) antennaText.role]);
    g.setFont (metrics.antennaFont);
    drawLeft (g, antennaText.text, columns[ant]);

    if (const auto badge = RfOverviewRules::prepBadge (row.prep); badge.text.isNotEmpty())
    {
        const auto& column = columns[prep];
        const auto width = std::min (column.getWidth(), metrics.badgeWidth);
        const auto height = 0.6f * h;
        // Centred within the column minus 4 px, so the badge sits 2 px left of the true centre;
        // its width is capped by both the column and badgeWidth.
        const juce::Rectangle<float> box (column.getX() + (std::max (column.getWidth() - 4.0f, 0.0f) - width) / 2.0f,
                                          column.getCentreY() - height / 2.0f, width, height);
        g.setColour (palette[(size_t) badge.role]);
        g.drawRoundedRectangle (box, 3.0f, 1.2f);
        g.setFont (metrics.badgeFont);
        g.drawText (badge.text, box, juce::Justification::centred, false);
    }

    g.setColour (palette[PaletteRole::outline].withAlpha ((juce::uint8) 0x66));
    // The separator spans the whole content width from the margin, not only the row's inset area.
    g.drawLine (separatorLeft, r.getBottom(), separatorLeft + separatorWidth, r.getBottom(), 0.5f);
}

} // namespace Norvane
