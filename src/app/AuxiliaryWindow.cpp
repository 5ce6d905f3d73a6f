#include "app/AuxiliaryWindow.h"

#include "platform/DelayedCalls.h"
#include "platform/WindowStacking.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace Norvane
{

AuxiliaryWindow::AuxiliaryWindow (const juce::String& title, juce::Colour background)
    : juce::DialogWindow (title, background, true, true)
{
    openWindows().add (this);

    // Beside the content rather than in it: the window owns the content.
    juce::Component::addChildComponent (pressGuard);
}

AuxiliaryWindow::~AuxiliaryWindow()
{
    removeMouseListener (&pressWatch);
    juce::Component::removeChildComponent (&pressGuard);
    openWindows().removeFirstMatchingValue (this);
}

juce::Array<AuxiliaryWindow*>& AuxiliaryWindow::openWindows()
{
    static juce::Array<AuxiliaryWindow*> windows;
    return windows;
}

int& AuxiliaryWindow::numHolds()
{
    static int holds = 0;
    return holds;
}

AuxiliaryWindow::ScopedHold::ScopedHold (juce::Component* keepFocusOn, int ignorePressesForMs)
    : focusTarget (keepFocusOn),
      pressesIgnoredForMs (ignorePressesForMs)
{
    if (numHolds()++ > 0)
        return;

    // Where each window stands among the desktop's, back to front.
    auto& desktop = juce::Desktop::getInstance();
    std::map<juce::Component*, int> stackPositions;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        stackPositions[desktop.getComponent (i)] = i;

    // The order the display shows them in, the desk's own window among them.
    std::vector<juce::Component*> stacked;

    if (auto* top = keepFocusOn != nullptr ? keepFocusOn->getTopLevelComponent() : nullptr; top != nullptr && top->isOnDesktop())
        stacked.push_back (top);

    for (auto* window : openWindows())
        if (window->isVisible() && ! window->closing)
            stacked.push_back (window);

    for (auto* window : WindowStacking::order (stacked))
        stackingWhenHeld.emplace_back (window);

    for (auto* window : openWindows())
    {
        if (window->isVisible() && ! window->closing)
        {
            window->endSettling();
            auto* peer = window->getPeer();
            window->minimisedWhenHeld = peer != nullptr && peer->isMinimised();
            window->hiddenByHold = true;
            window->boundsWhenHeld = window->getBounds();
            window->stackPositionWhenHeld = stackPositions[window];
            window->setVisible (false);

            if (window->minimisedWhenHeld)
                WindowStacking::withdrawMinimised (*window);
        }
    }
}

AuxiliaryWindow::ScopedHold::~ScopedHold()
{
    if (--numHolds() > 0)
        return;

    // Shown back to front, so each comes up over those that were behind it.
    // Copied: showing a window may run code that opens or closes another.
    auto windows = openWindows();
    std::stable_sort (windows.begin(), windows.end(), [] (const AuxiliaryWindow* a, const AuxiliaryWindow* b)
    {
        return a->stackPositionWhenHeld < b->stackPositionWhenHeld;
    });

    for (auto* window : windows)
    {
        if (openWindows().contains (window) && std::exchange (window->hiddenByHold, false) && ! window->closing)
            window->showAfterHold (focusTarget.getComponent(), pressesIgnoredForMs);
    }

    // A window manager stacks windows shown anew as it sees fit (over the
    // others, or under the focused one): the order is put back once it has
    // them all.
    restoreStacking (std::move (stackingWhenHeld), restackChecks, 0);
}

void AuxiliaryWindow::restoreStacking (Stacking wanted, int checksLeft, int matchesSeen)
{
    std::vector<juce::Component*> windows;

    for (auto& window : wanted)
        if (window != nullptr && window->isVisible())
            windows.push_back (window.getComponent());

    if (windows.size() < 2)
        return;

    const auto now = WindowStacking::order (windows);

    if (now == windows)
    {
        // Seen in place twice in a row: the manager is done with them.
        if (++matchesSeen >= 2)
            return;
    }
    else
    {
        matchesSeen = 0;

        // Until the manager has them all, a request could come before it
        // places one and be undone.
        if (now.size() == windows.size())
            WindowStacking::restack (windows);
    }

    if (checksLeft <= 0)
        return;

    DelayedCalls::get().callAfterDelay (restackCheckMs, [wanted = std::move (wanted), checksLeft, matchesSeen]() mutable
    {
        restoreStacking (std::move (wanted), checksLeft - 1, matchesSeen);
    });
}

void AuxiliaryWindow::showAfterHold (juce::Component* keepFocusOn, int ignorePressesForMs)
{
    focusAfterHold = keepFocusOn;
    boundsAfterHold = boundsWhenHeld;
    addMouseListener (&pressWatch, true);

    // Shown and then minimised, it would cover the desk for a moment.
    WindowStacking::setShowsMinimised (*this, minimisedWhenHeld);

    {
        const juce::ScopedValueSetter<bool> quietly (showingAfterHold, true);
        setVisible (true);
    }

    keepPlaceAfterHold();

    if (ignorePressesForMs > 0)
        pressGuard.guardFor (ignorePressesForMs);

    const auto generation = ++settleGeneration;

    DelayedCalls::get().callAfterDelay (settleAfterHoldMs, [safeThis = juce::Component::SafePointer<AuxiliaryWindow> (this), generation]
    {
        if (safeThis != nullptr && safeThis->settleGeneration == generation)
            safeThis->endSettling();
    });
}

void AuxiliaryWindow::endSettling()
{
    ++settleGeneration;

    removeMouseListener (&pressWatch);

    boundsAfterHold.reset();
    focusAfterHold = nullptr;
}

void AuxiliaryWindow::keepPlaceAfterHold()
{
    // The window manager's placement arrives as a move some time after the
    // window shows; each one is undone while the window settles.
    if (! boundsAfterHold.has_value() || placingAfterHold || ! isVisible() || getBounds() == *boundsAfterHold)
        return;

    const juce::ScopedValueSetter<bool> placing (placingAfterHold, true);
    setBounds (*boundsAfterHold);
}

void AuxiliaryWindow::visibilityChanged()
{
    // JUCE's windows take the keyboard focus whenever they show; one coming
    // back from a hold must not, or a key typed after the PIN would act in
    // it (send a draft, press the button pressed last).
    if (showingAfterHold)
        return;

    juce::DialogWindow::visibilityChanged();
}

void AuxiliaryWindow::moved()
{
    juce::DialogWindow::moved();
    keepPlaceAfterHold();
}

void AuxiliaryWindow::resized()
{
    juce::DialogWindow::resized();
    keepPlaceAfterHold();
}

void AuxiliaryWindow::activeWindowStatusChanged()
{
    juce::DialogWindow::activeWindowStatusChanged();

    // Made active by the window manager rather than by a press on it: the
    // keys stay with the desk.
    if (isActiveWindow() && boundsAfterHold.has_value())
        if (auto* target = focusAfterHold.getComponent(); target != nullptr && target->isShowing())
            target->grabKeyboardFocus();
}

void AuxiliaryWindow::PressWatch::mouseDown (const juce::MouseEvent& event)
{
    // A press that acts on nothing chose nothing either.
    if (event.eventComponent == &owner.pressGuard)
        return;

    // The user chose this window: from now on it is like any other.
    owner.endSettling();
}

AuxiliaryWindow* AuxiliaryWindow::create (const juce::String& title, juce::Colour background,
                                          std::unique_ptr<juce::Component> content, bool resizable)
{
    auto* window = new AuxiliaryWindow (title, background);
    window->setUsingNativeTitleBar (true);
    window->setContentOwned (content.release(), true);
    window->setResizable (resizable, false);
    return window;
}

juce::Component::SafePointer<juce::DialogWindow> AuxiliaryWindow::show (AuxiliaryWindow* window)
{
    // One asked for while a hold lasts opens with it, out of sight, and
    // comes up where it was placed, on top of the others.
    if (numHolds() > 0)
    {
        window->hiddenByHold = true;
        window->boundsWhenHeld = window->getBounds();
        window->stackPositionWhenHeld = std::numeric_limits<int>::max();
    }
    else
    {
        window->setVisible (true);
        window->toFront (true);
    }

    return juce::Component::SafePointer<juce::DialogWindow> (window);
}

juce::Component::SafePointer<juce::DialogWindow> AuxiliaryWindow::open (const juce::String& title,
                                                                         juce::Colour background,
                                                                         std::unique_ptr<juce::Component> content,
                                                                         bool resizable,
                                                                         juce::Component* centreAround)
{
    auto* window = create (title, background, std::move (content), resizable);
    window->centreAroundComponent (centreAround, window->getWidth(), window->getHeight());
    return show (window);
}

juce::Component::SafePointer<juce::DialogWindow> AuxiliaryWindow::openOnScreen (const juce::String& title,
                                                                                 juce::Colour background,
                                                                                 std::unique_ptr<juce::Component> content,
                                                                                 bool resizable,
                                                                                 const juce::Component* screenOf)
{
    auto* window = create (title, background, std::move (content), resizable);

    // JUCE centres a window without a reference on the active window, which
    // is the desk; these windows belong in the middle of the screen.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = screenOf != nullptr && screenOf->isShowing()
                              ? displays.getDisplayForRect (screenOf->getScreenBounds())
                              : displays.getPrimaryDisplay();

    if (display != nullptr)
        window->setBounds (window->getBounds().withCentre (display->userArea.getCentre()));
    else
        window->centreWithSize (window->getWidth(), window->getHeight());

    return show (window);
}

bool AuxiliaryWindow::bringToFront (juce::Component::SafePointer<juce::DialogWindow>& window)
{
    if (window == nullptr)
        return false;

    // One that is on its way out does not count: the caller opens a new one.
    if (auto* own = dynamic_cast<AuxiliaryWindow*> (window.getComponent()); own != nullptr && own->closing)
        return false;

    // Brought forward it would show; held, it comes back with the others.
    if (numHolds() == 0)
    {
        if (auto* own = dynamic_cast<AuxiliaryWindow*> (window.getComponent()))
            own->endSettling();

        window->toFront (true);
    }

    return true;
}

void AuxiliaryWindow::closeButtonPressed()
{
    if (closing)
        return;

    closing = true;
    setVisible (false);

    // Deleted from the message loop, not from inside its own event handler.
    juce::MessageManager::callAsync ([window = juce::Component::SafePointer<juce::Component> (this)]
    {
        delete window.getComponent();
    });
}

bool AuxiliaryWindow::escapeKeyPressed()
{
    // An Escape typed after the PIN was meant for the lock, not this window.
    if (isSettlingAfterHold())
        return true;

    closeButtonPressed();
    return true;
}

} // namespace Norvane
