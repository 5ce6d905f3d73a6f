#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/PinEntry.h"

#include <array>
#include <functional>

namespace Norvane
{

class ThemeBroadcaster;

/** The screen that covers the whole desk while it is locked: a keypad for the
    four-digit PIN that unlocks it, and the same keypad for choosing a new PIN
    (typed twice). It checks nothing itself: the owner answers through the
    hooks. Message thread only.

    Typed digits live in PinEntry buffers and are wiped after every check, so
    no PIN stays in memory once it has been answered.
*/
class LockScreen final : public juce::Component,
                         private juce::FocusChangeListener
{
public:
    enum class Mode : int
    {
        secured = 0,
        enterPin = 1,
        choosePin = 2,
        confirmPin = 3
    };

    /** theme is not owned and must outlive the screen. */
    explicit LockScreen (ThemeBroadcaster* theme);
    ~LockScreen() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    /** Asks whether a complete entry is the stored PIN; unbound, every PIN is wrong. */
    std::function<bool (const PinEntry& pin)> onVerifyPin;

    /** Tells the owner to take the lock screen away. */
    std::function<void()> onUnlocked;

    /** Hands over a new PIN that was typed twice alike. */
    std::function<void (const PinEntry& pin)> onPinSet;

    /** Every digit or DEL typed on the keypad, taken or not, by button or key. */
    std::function<void()> onKeypadUsed;

    /** Switches mode, forgetting what was typed and any message. */
    void setMode (Mode newMode);
    Mode getMode() const noexcept { return mode; }

    /** On one of the two screens that choose a new PIN. */
    bool isChoosingPin() const noexcept { return mode == Mode::choosePin || mode == Mode::confirmPin; }

    /** One digit '0'..'9' from a key or a button; the fourth digit schedules
        the check 120 ms later, so the last dot is seen filled. */
    void digitPressed (char digit);

    /** The DEL button: the last digit goes, and the message with it. */
    void deletePressed();

    int getNumEntered() const noexcept { return entered.length(); }
    const juce::String& getMessage() const noexcept { return message; }

    static constexpr int submitDelayMs = 120;
    static constexpr const char* wrongPinMessage = "WRONG PIN";
    static constexpr const char* mismatchMessage = "PINS DIDN'T MATCH - START OVER";

    /** Where the buttons go on a screen of the given size, in whole pixels. */
    struct Layout
    {
        juce::Rectangle<int> unlockButton;
        std::array<juce::Rectangle<int>, 10> digitButtons;   // index = digit
        juce::Rectangle<int> deleteButton;
    };

    static Layout computeLayout (int width, int height) noexcept;

    /** The title line of a mode. */
    static juce::String titleFor (Mode mode);

private:
    void globalFocusChanged (juce::Component* focused) override;
    void styleButton (juce::Button& button);
    void submit();
    void wipeEntries() noexcept;
    void keypadUsed();

    ThemeBroadcaster* theme;

    juce::OwnedArray<juce::TextButton> digitButtons;
    juce::TextButton deleteButton { "DEL" };
    juce::TextButton unlockButton { "TAP TO UNLOCK" };

    Mode mode = Mode::secured;
    PinEntry entered;
    PinEntry firstPin;
    juce::String message;

    // Bumped by every change of the entry: a scheduled check made before a
    // DEL (or a mode change) finds it moved on and does nothing.
    juce::uint32 submitGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockScreen)
};

} // namespace Norvane
