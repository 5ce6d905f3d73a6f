#include "app/MainComponent.h"

#include "app/DeskTexts.h"
#include "app/StatusChip.h"
#include "audio/AudioEngine.h"
#include "look/BrandDrawing.h"
#include "look/Fonts.h"
#include "look/ThemeBroadcaster.h"
#include "platform/Clock.h"

namespace Norvane
{

void MainComponent::paint (juce::Graphics& g)
{
    const auto bands = DeskLayout::computeBands (getWidth(), getHeight());

    const auto background = theme->palette()[PaletteRole::windowBackground];
    g.fillAll (background);

    // The header repaints every tick but changes only with its chips.
    const juce::StringArray headerContent { theme->lightMode != 0 ? "light" : "dark", juce::String (getWidth()), juce::String (getHeight()),
                                            DeskTexts::listenChip (audioEngine->listenChannel),
                                            DeskTexts::channelsChip (audioEngine->activeInputChannels),
                                            DeskTexts::sampleRateChip (audioEngine->sampleRate),
                                            DeskTexts::linkChip (audioEngine->running) };

    // The opaque cells cut the desk's clip into strips. The bands lie clear of
    // the cells, and every shape drawn in one would otherwise be clipped
    // against all of those strips: a resized desk's frame paid more for that
    // than for drawing its header.
    const auto inBand = [&g] (juce::Rectangle<int> band, auto&& drawBand)
    {
        const juce::Graphics::ScopedSaveState bandOnly (g);
        g.reduceClipRegion (band);
        drawBand();
    };

    inBand (bands.header, [&]
    {
        keptHeader.draw (g, bands.header, background, headerContent,
                         [this, area = bands.header] (juce::Graphics& hg) { drawHeader (hg, area); });
    });
    inBand (bands.toolbar, [&] { drawToolbarStrip (g, bands.toolbar); });
    inBand (bands.footer, [&] { drawFooter (g, bands.footer); });
}

void MainComponent::drawHeader (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& palette = theme->palette();
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (palette[PaletteRole::headerFill]);
    g.fillRect (area);
    g.setColour (palette[PaletteRole::accent]);
    g.fillRect (x, y + h - std::min (h, 2), w, std::min (h, 2));

    const auto brandWidth = std::min (w, DeskLayout::brandWidth);
    const auto inner = std::max (0, brandWidth - 20);
    const auto innerHeight = std::max (0, h - std::min (h, 2) - 16);

    const auto logoWidth = std::min (inner, 80);
    drawLogoMark (g, juce::Rectangle<int> (x + 10, y + 8, logoWidth, innerHeight).toFloat(), juce::Colours::transparentBlack);

    const auto wordmarkWidth = std::min (inner - logoWidth, 160);
    // The header band is dark in both themes, but the light table's primary
    // text is the header fill itself: text on the band keeps the dark table's.
    const auto headerText = darkPalette[PaletteRole::primaryText];

    drawWordmark (g, juce::Rectangle<int> (x + 10 + logoWidth, y + 8, wordmarkWidth, innerHeight).toFloat(),
                  headerText, palette[PaletteRole::accent], 22.0f);

    g.setColour (palette[PaletteRole::accent]);
    g.setFont (jetbrainsFont (9.5f, true));
    g.drawText ("Tavix  /  DANTE MONITOR",
                juce::Rectangle<int> (x + 10 + logoWidth + wordmarkWidth, y + 8,
                                      std::min (inner - logoWidth - wordmarkWidth, 180), innerHeight),
                juce::Justification::centredLeft, true);

    auto chips = DeskLayout::chipAreaIn (area);

    StatusChip::draw (g, palette, chips, "LISTEN", DeskTexts::listenChip (audioEngine->listenChannel), {}, headerText);
    StatusChip::draw (g, palette, chips, "CH", DeskTexts::channelsChip (audioEngine->activeInputChannels), {}, headerText);
    StatusChip::draw (g, palette, chips, "SR", DeskTexts::sampleRateChip (audioEngine->sampleRate), {}, headerText);

    const bool live = audioEngine->running;
    StatusChip::draw (g, palette, chips, "LINK", DeskTexts::linkChip (live),
                      palette[live ? PaletteRole::green : PaletteRole::grey], headerText);
}

void MainComponent::drawToolbarStrip (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& palette = theme->palette();

    g.setColour (palette[PaletteRole::panelBackground]);
    g.fillRect (area);

    const auto line = std::min (area.getHeight(), 1);
    g.setColour (palette[PaletteRole::outline]);
    g.fillRect (area.getX(), area.getBottom() - line, area.getWidth(), line);
}

void MainComponent::drawFooter (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& palette = theme->palette();

    g.setColour (palette[PaletteRole::headerFill]);
    g.fillRect (area);

    g.setColour (palette[PaletteRole::dimText]);
    g.setFont (jetbrainsFont (9.0f, true));

    const juce::Rectangle<int> text (area.getX() + 16, area.getY(), std::max (0, area.getWidth() - 32), std::max (0, area.getHeight()));
    g.drawText (DeskTexts::footerCredit(), text, juce::Justification::centredLeft, true);

    g.drawText (DeskTexts::footerTime (juce::Time (Clock::get().wallMs())), text, juce::Justification::centredRight, true);
}

void MainComponent::repaintFooterWhenTheSecondChanges()
{
    // The timer repaints only the header; without this the clock would stand
    // still until something else repainted the footer. What a paint drew is
    // no guide: a paint clipped to the header, or to a part of the footer
    // without the clock, lands between ticks and shows no second at all.
    const auto second = Clock::get().wallMs() / 1000;

    if (second != footerSecondAsked)
    {
        footerSecondAsked = second;
        repaint (DeskLayout::computeBands (getWidth(), getHeight()).footer);
    }
}

} // namespace Norvane
