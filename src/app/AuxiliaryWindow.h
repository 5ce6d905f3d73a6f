#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
        still open show again where they were. */
    class ScopedHold final
    {
    public:
        ScopedHold();
        ~ScopedHold();

        JUCE_DECLARE_NON_COPYABLE (ScopedHold)
    };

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

    bool closing = false;
    bool hiddenByHold = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AuxiliaryWindow)
};

} // namespace Norvane
