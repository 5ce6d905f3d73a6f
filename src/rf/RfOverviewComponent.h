#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

#include "look/ThemePalette.h"
#include "rf/RfRow.h"

namespace Norvane
{

class ThemeBroadcaster;

/** The battery runway / RF overview: every wireless channel with fresh
    telemetry, most urgent first, under a summary of transmitters, warnings
    and critical channels.

    Two layouts: the content of the overview window, or Show Mode, which
    covers the whole desk with larger type, rows that share the height, a
    blinking tint on critical rows and an EXIT SHOW MODE button; its
    background is fixed dark, so it paints with the dark palette in either
    theme. It owns no data: every paint asks `getRows` and sorts what it gets.
    It repaints on its own timer only and handles no keys or clicks of its own
    (Escape does not leave Show Mode). Message thread only.
*/
class RfOverviewComponent final : public juce::Component,
                                  private juce::Timer
{
public:
    /** theme is not owned and must outlive the view. */
    RfOverviewComponent (ThemeBroadcaster* theme, bool showMode);
    ~RfOverviewComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The rows to show, in any order; an empty hook shows the empty state. */
    std::function<std::vector<RfRow>()> getRows;

    /** What the exit button does; set only for Show Mode. */
    std::function<void()> onExit;

    bool isShowMode() const noexcept { return showMode; }
    juce::TextButton& getExitButton() noexcept { return exitButton; }

    static constexpr int columnCount = 8;
    using Columns = std::array<juce::Rectangle<float>, columnCount>;

    /** CH, CHANNEL, BATT, RUNTIME, RF, Q, ANT and PREP, left to right, each
        a fixed share of the strip's width while the width lasts. */
    static Columns layoutColumns (juce::Rectangle<float> strip) noexcept;

    static constexpr juce::uint32 showModeBackground = 0xff05080f;

private:
    void timerCallback() override;

    static void drawColumnHeaders (juce::Graphics& g, juce::Rectangle<float> strip);
    static void drawBatteryIcon (juce::Graphics& g, const ThemePalette& palette, juce::Rectangle<float> box,
                                 const RfRow& row);

    /** What differs between the two layouts. */
    struct Metrics;
    void drawRow (juce::Graphics& g, const ThemePalette& palette, const Metrics& metrics, const RfRow& row,
                  juce::Rectangle<float> strip, float separatorLeft, float separatorWidth, bool blinkOn) const;

    ThemeBroadcaster* theme;
    const bool showMode;
    juce::TextButton exitButton { "EXIT SHOW MODE" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RfOverviewComponent)
};

} // namespace Norvane
