#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/PressPairDetector.h"
#include "grid/CellPaintCache.h"
#include "grid/CellPainting.h"
#include "grid/MeterBallistics.h"
#include "grid/RfTrendHistory.h"
#include "rf/RfChannelTelemetry.h"

#include <functional>
#include <optional>

namespace Norvane
{

class AudioEngine;
class ThemeBroadcaster;

/** The view of one input channel in the desk's grid: its meter with its own
    ballistics, label, colour, prep status, RF row and trend, listening
    highlight and alert flashes. It reports clicks and menu choices through
    its hooks and decides nothing about listening, solo view or replay itself.

    The desk writes the public state directly and repaints the cell after it
    (hasRf excepted: the cell repaints itself every 33 ms). Message thread only.
*/
class ChannelCell final : public juce::Component,
                          private juce::Timer
{
public:
    /** engine and theme are not owned and must outlive the cell. */
    ChannelCell (int channelIndex, AudioEngine* engine, ThemeBroadcaster* theme);
    ~ChannelCell() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Starts an alert flash that fades out over 700 ms. */
    void flash (juce::Colour colour);

    /** Fresh telemetry from the receiver poll: kept, and a trend point at most
        every 2.5 s. */
    void setRfStatus (const RfChannelTelemetry& t);

    /** One ballistics step at a high-resolution millisecond time; the timer
        runs it with the real counter. */
    void stepBallistics (double nowMs);

    /** The context menu as a right click shows it. */
    juce::PopupMenu createContextMenu() const;

    /** A chosen menu id (0 = dismissed). */
    void handleMenuResult (int menuId);

    /** Opens the asynchronous rename dialog. */
    void showRenameDialog();

    /** The rename dialog's outcome: result 1 (OK) with the text entered. */
    void applyRenameResult (int result, const juce::String& enteredText);

    /** What the next paint would draw. */
    CellPaintInput makePaintInput() const;

    bool isFlashing() const noexcept { return flashStartMs.has_value(); }

    static constexpr int timerIntervalMs = 33;
    static constexpr int doubleClickGapMs = 300;
    static constexpr int tapDelayMs = 310;
    static constexpr int flashFadeMs = 700;

    //==============================================================================
    // Hooks, bound once by the desk; an empty hook is skipped.
    std::function<void (int channel)> onTap;
    std::function<void (int channel)> onSolo;
    std::function<void (int channel, int prep)> onPrepChanged;
    std::function<void (int channel, juce::uint32 argb)> onColourChanged;
    std::function<void (int channel, int action)> onReplay;   // 0 stop, 1 start, 2 open

    /** Whether a menu choice or a dialog's answer may change the cell now;
        the desk says no while it is locked. Empty: always. */
    std::function<bool()> acceptsChanges;

    //==============================================================================
    // State the desk reads and writes.
    const int channelIndex;

    /** The view mode the cell is laid out in: 0 grid, 1 page, 2 solo. */
    int sizeMode = 0;
    bool listening = false;

    /** The label comes from a routed device channel name, demo names or a rename. */
    bool nameIsRouted = false;

    /** The user set the label; device channel names no longer replace it. */
    bool customLabel = false;

    juce::String label;

    /** The last fresh telemetry; kept while hasRf is false. */
    RfChannelTelemetry rf;
    bool hasRf = false;

    int prep = 0;               // 0 none, 1 Deployed, 2 Mic'd, 3 Checked
    juce::uint32 colour = 0;    // ARGB, 0 = none

    RfTrendHistory history;
    MeterBallistics ballistics;

private:
    void timerCallback() override;
    void showContextMenu();
    bool changesAccepted() const;
    void handleLeftPress();

    AudioEngine* engine;
    ThemeBroadcaster* theme;

    PressPairDetector clicks { doubleClickGapMs };

    // Moves on with every click, so a deferred tap knows whether a later click
    // superseded it.
    juce::uint64 clickGeneration = 0;

    juce::Colour flashColour { 0x00000000 };
    std::optional<juce::int64> flashStartMs;   // monotonic

    // A tick asks for a paint only when the cell would show something else
    // than its last whole paint did.
    CellPaintCache paintCache;
    std::optional<CellPaintSignature> lastWholePaint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelCell)
};

} // namespace Norvane
