#include "app/AuxiliaryWindow.h"

#include <utility>

namespace Norvane
{

AuxiliaryWindow::AuxiliaryWindow (const juce::String& title, juce::Colour background)
    : juce::DialogWindow (title, background, true, true)
{
    openWindows().add (this);
}

AuxiliaryWindow::~AuxiliaryWindow()
{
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

AuxiliaryWindow::ScopedHold::ScopedHold()
{
    if (numHolds()++ > 0)
        return;

    for (auto* window : openWindows())
    {
        if (window->isVisible() && ! window->closing)
        {
            window->hiddenByHold = true;
            window->setVisible (false);
        }
    }
}

AuxiliaryWindow::ScopedHold::~ScopedHold()
{
    if (--numHolds() > 0)
        return;

    // Copied: showing a window may run code that opens or closes another.
    for (auto* window : juce::Array<AuxiliaryWindow*> (openWindows()))
    {
        if (openWindows().contains (window) && std::exchange (window->hiddenByHold, false) && ! window->closing)
            window->setVisible (true);
    }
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
    // One asked for while a hold lasts opens with it, out of sight.
    if (numHolds() > 0)
    {
        window->hiddenByHold = true;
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
        window->toFront (true);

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
    closeButtonPressed();
    return true;
}

} // namespace Norvane
