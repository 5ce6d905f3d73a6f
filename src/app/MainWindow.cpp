/*
 * Creates the application's top-level window around the desk. The window takes ownership of the
 * desk, sizes itself from the primary display's free area within fixed limits, and shows itself
 * centred. It keeps a plain pointer to the desk so the close button can refuse to quit while the
 * desk is locked.
 */
#include "app/MainWindow.h"

#include "app/MainComponent.h"
#include "app/WindowSizing.h"
#include "look/ThemePalette.h"

namespace Norvane
{

MainWindow::MainWindow (const juce::String& name, MainComponent* content)
    : juce::DocumentWindow (name, darkPalette[PaletteRole::windowBackground], juce::DocumentWindow::allButtons),
      mainComponent (content)
{
    setUsingNativeTitleBar (true);
    setContentOwned (content, true);

    // Without a primary display, the maximum window size stands in for the screen's free area.
    const auto userArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr
                              ? juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea
                              : juce::Rectangle<int> (WindowSizing::maximumWidth, WindowSizing::maximumHeight);

    setResizable (true, false);
    setResizeLimits (WindowSizing::minimumWidth, WindowSizing::minimumHeight,
                     WindowSizing::maximumWidth, WindowSizing::maximumHeight);

    // The initial size is worked out from both the free screen area and the size the desk gave
    // itself.
    const auto size = WindowSizing::initialSize ({ userArea.getWidth(), userArea.getHeight() },
                                                 { content->getWidth(), content->getHeight() });
    centreWithSize (size.x, size.y);
    setVisible (true);
}

MainWindow::~MainWindow() = default;

void MainWindow::closeButtonPressed()
{
    // While the desk is locked, the close button does nothing. Otherwise the application is asked
    // to quit, rather than just this window being closed.
    if (mainComponent != nullptr && mainComponent->isLocked())
        return;

    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

} // namespace Norvane
