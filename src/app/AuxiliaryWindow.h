#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

#include "app/PressGuard.h"

namespace Norvane
{

/** A desk's auxiliary window (event log, replay, RF overview, logs, chat):
    non-modal, so the desk stays usable beside it; it owns its content and
    deletes itself when closed by its close button or the escape key.

    JUCE's DialogWindow::LaunchOptions::launchAsync makes its window modal,
    which would block the desk while the window is open. Message thread only.
*/
class AuxiliaryWindow final : public juce::DialogWindow
{
public:
    /** Opens a window around the content (taken over) and returns a pointer
        that turns null once the window is gone. */
    static juce::Component::SafePointer<juce::DialogWindow> open (const juce::String& title,
                                                                   juce::Colour background,
                                                                   std::unique_ptr<juce::Component> content,
                                                                   bool resizable,
                                                                   juce::Component* centreAround);

    /** Opens a window like open() does, centred on the screen that shows
        screenOf (the main screen when that is not on any), wherever on that
        screen screenOf itself stands. */
    static juce::Component::SafePointer<juce::DialogWindow> openOnScreen (const juce::String& title,
                                                                           juce::Colour background,
                                                                           std::unique_ptr<juce::Component> content,
                                                                           bool resizable,
                                                                           const juce::Component* screenOf);

    /** The desk's "open or bring to front" rule: brings an open window to the
        front with keyboard focus and returns true; false when it is gone. */
    static bool bringToFront (juce::Component::SafePointer<juce::DialogWindow>& window);

    /** Hides the window at once and deletes it from the message loop. */
    void closeButtonPressed() override;

    /** Keeps every auxiliary window out of sight while it lives: the open
        ones hide, new ones open hidden, and when the last hold ends those
        still open show again, in their stacking order and at the bounds
        they had, without taking the keyboard focus.

        A window manager places a re-shown window anew and may hand it the
        focus: for a short while after the hold, each window is put back
        where it was, and while no one has pressed on it, the focus it gets
        goes back to keepFocusOn (the desk). For ignorePressesForMs after
        the hold, presses in a window that came back act on nothing.

        The windows and keepFocusOn's own window come back stacked as they
        were when the hold began, whatever the window manager does with
        windows shown anew; a minimised one comes back minimised. */
    class ScopedHold final
    {
    public:
        explicit ScopedHold (juce::Component* keepFocusOn = nullptr, int ignorePressesForMs = 0);
        ~ScopedHold();

        JUCE_DECLARE_NON_COPYABLE (ScopedHold)

    private:
        juce::Component::SafePointer<juce::Component> focusTarget;
        int pressesIgnoredForMs;
        std::vector<juce::Component::SafePointer<juce::Component>> stackingWhenHeld;   // bottom to top
    };

    /** How long after a hold a window's place is kept against the window
        manager and it gives away the focus the window manager hands it. */
    static constexpr int settleAfterHoldMs = 2000;

    /** Whether the window is still settling after a hold. */
    bool isSettlingAfterHold() const noexcept { return boundsAfterHold.has_value(); }

    ~AuxiliaryWindow() override;

private:
    AuxiliaryWindow (const juce::String& title, juce::Colour background);

    static AuxiliaryWindow* create (const juce::String& title, juce::Colour background,
                                    std::unique_ptr<juce::Component> content, bool resizable);
    static juce::Component::SafePointer<juce::DialogWindow> show (AuxiliaryWindow* window);

    static juce::Array<AuxiliaryWindow*>& openWindows();
    static int& numHolds();

    /** JUCE's dialog only hides itself on escape; the desk would then keep a
        live pointer to an invisible window and bring that back instead of a
        working one. Escape closes exactly as the close button does. */
    bool escapeKeyPressed() override;

    void visibilityChanged() override;
    void moved() override;
    void resized() override;
    void activeWindowStatusChanged() override;

    /** Ends the settling at the user's first press anywhere in the window. */
    struct PressWatch final : juce::MouseListener
    {
        explicit PressWatch (AuxiliaryWindow& w) : owner (w) {}
        void mouseDown (const juce::MouseEvent&) override;
        AuxiliaryWindow& owner;
    };

    void showAfterHold (juce::Component* keepFocusOn, int ignorePressesForMs);

    using Stacking = std::vector<juce::Component::SafePointer<juce::Component>>;

    /** Puts the windows back in their order once the window manager has them
        all, checking again a few times in case it moves one after. */
    static void restoreStacking (Stacking wanted, int checksLeft, int matchesSeen);

    static constexpr int restackCheckMs = 50;
    static constexpr int restackChecks = settleAfterHoldMs / restackCheckMs;

    void keepPlaceAfterHold();
    void endSettling();

    bool closing = false;
    bool hiddenByHold = false;
    bool showingAfterHold = false;
    bool placingAfterHold = false;
    bool minimisedWhenHeld = false;
    int stackPositionWhenHeld = 0;
    juce::Rectangle<int> boundsWhenHeld;
    std::optional<juce::Rectangle<int>> boundsAfterHold;
    juce::Component::SafePointer<juce::Component> focusAfterHold;
    juce::uint32 settleGeneration = 0;
    PressWatch pressWatch { *this };
    PressGuard pressGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AuxiliaryWindow)
};

} // namespace Norvane
