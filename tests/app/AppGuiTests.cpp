/*
 * GUI tests of the application object. They check its name, version and single-instance rule, and
 * the window initialise opens: its title, theme background, content size for the primary display
 * and resize limits. They also check that shutdown removes the window and that the close button is
 * ignored while the desk is locked. findMainWindow scans every top-level window, so each test
 * shuts its App down to leave none behind for the next.
 */
#include "app/App.h"
#include "app/MainComponent.h"
#include "app/MainWindow.h"
#include "app/WindowSizing.h"
#include "look/ThemePalette.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    MainWindow* findMainWindow()
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = dynamic_cast<MainWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return window;

        return nullptr;
    }

    TEST (App, NameVersionAndSingleInstance)
    {
        App app;
        EXPECT_EQ (app.getApplicationName(), "Norvane Tavix");
        EXPECT_EQ (app.getApplicationVersion(), "1.1.0");
        EXPECT_FALSE (app.moreThanOneInstanceAllowed());
    }

    TEST (App, OpensOneThemedWindowAndTearsItDown)
    {
        App app;
        app.initialise ("--ignored arguments");

        auto* window = findMainWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->isVisible());
        EXPECT_EQ (window->getName(), "Norvane Tavix");
        EXPECT_EQ (window->getBackgroundColour(), darkPalette[PaletteRole::windowBackground]);

        auto* desk = dynamic_cast<MainComponent*> (window->getContentComponent());
        ASSERT_NE (desk, nullptr);

        const auto userArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        // Computed from the primary display's user area and a 1600 by 1000 wish, so the check
        // follows whatever screen runs the test.
        const auto expected = WindowSizing::initialSize ({ userArea.getWidth(), userArea.getHeight() }, { 1600, 1000 });
        EXPECT_EQ (desk->getWidth(), expected.x);
        EXPECT_EQ (desk->getHeight(), expected.y);

        auto* constrainer = window->getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_EQ (constrainer->getMinimumWidth(), 900);
        EXPECT_EQ (constrainer->getMinimumHeight(), 600);
        EXPECT_EQ (constrainer->getMaximumWidth(), 4096);
        EXPECT_EQ (constrainer->getMaximumHeight(), 2400);

        app.shutdown();
        EXPECT_EQ (findMainWindow(), nullptr);
    }

    TEST (App, CloseButtonDoesNothingWhileLocked)
    {
        App app;
        app.initialise ({});

        auto* window = findMainWindow();
        ASSERT_NE (window, nullptr);
        auto* desk = dynamic_cast<MainComponent*> (window->getContentComponent());
        desk->lockNow();

        window->closeButtonPressed();
        // A stop message would mean the close went on to quit the app, and the window must also
        // still exist.
        EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
        EXPECT_NE (findMainWindow(), nullptr);

        app.shutdown();
    }
}
}
