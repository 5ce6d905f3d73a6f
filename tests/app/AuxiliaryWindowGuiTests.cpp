/*
 * GUI tests of AuxiliaryWindow's open and bringToFront. The first opens a non-modal event-log
 * window, presses its close button and pumps messages. It then expects the SafePointer to be null
 * and bringToFront to report false. The second test goes through openOrBringToFront: escape must
 * hide the window at once, and a repeat command issued before the deferred deletion must open a
 * new window rather than revive the hidden one. A click sent through the new window's peer must
 * reach only its own content.
 */
#include "app/AuxiliaryWindow.h"
#include "audio/EventLogComponent.h"
#include "look/ThemeBroadcaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    /** Content with one button that counts its clicks. */
    struct ClickCounter final : public juce::Component
    {
        // Holds a reference to the test's counter, so clicks can still be counted after the window
        // has taken over this content.
        ClickCounter (int& clicksToCount) : clicks (clicksToCount)
        {
            button.onClick = [this] { ++clicks; };
            addAndMakeVisible (button);
            setSize (300, 200);
        }

        void resized() override { button.setBounds (100, 80, 100, 40); }

        int& clicks;
        juce::TextButton button { "CLICK" };
    };

    using WindowPointer = juce::Component::SafePointer<juce::DialogWindow>;

    /** What a desk command does: bring an open window forward, else open one. */
    void openOrBringToFront (WindowPointer& window, int& clicks, juce::Component& owner)
    {
        // bringToFront returns false for a null pointer and, as the second test shows, for a
        // hidden window; only then is a new window opened.
        if (! AuxiliaryWindow::bringToFront (window))
            window = AuxiliaryWindow::open ("Counter", darkPalette[0], std::make_unique<ClickCounter> (clicks), false, &owner);
    }

    TEST (AuxiliaryWindow, NonModalBroughtToFrontAndGoneWhenClosed)
    {
        ThemeBroadcaster theme;
        std::vector<QcEvent> events;
        juce::Component owner;

        auto window = AuxiliaryWindow::open ("QC Event Log", darkPalette[0],
                                             std::make_unique<EventLogComponent> (&events, &theme), true, &owner);
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->isVisible());
        EXPECT_FALSE (window->isCurrentlyModal());
        EXPECT_EQ (window->getName(), "QC Event Log");
        EXPECT_TRUE (AuxiliaryWindow::bringToFront (window));

        window->closeButtonPressed();
        // The window is deleted only once messages run, and the SafePointer then turns null.
        Testing::pumpMessages (30);
        EXPECT_EQ (window, nullptr);
        EXPECT_FALSE (AuxiliaryWindow::bringToFront (window));
    }

    TEST (AuxiliaryWindow, EscapeClosesLikeTheCloseButtonAndTheCommandOpensAWorkingWindow)
    {
        juce::Component owner;
        int firstClicks = 0, secondClicks = 0;
        WindowPointer window;

        openOrBringToFront (window, firstClicks, owner);
        ASSERT_NE (window, nullptr);
        auto* first = window.getComponent();

        ASSERT_NE (first->getPeer(), nullptr);
        EXPECT_TRUE (first->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (first->isVisible()) << "gone from the screen at once";

        // Chosen again before the old window has been deleted, and after.
        openOrBringToFront (window, secondClicks, owner);
        ASSERT_NE (window, nullptr);
        EXPECT_NE (window.getComponent(), first) << "a hidden window must not be brought back";
        auto* second = window.getComponent();

        Testing::pumpMessages (30);
        // Pumping deletes the first window, and the pointer must still track the second.
        ASSERT_EQ (window.getComponent(), second);
        EXPECT_TRUE (second->isVisible());

        openOrBringToFront (window, secondClicks, owner);
        EXPECT_EQ (window.getComponent(), second) << "an open window is only brought to the front";

        auto* content = dynamic_cast<ClickCounter*> (second->getContentComponent());
        ASSERT_NE (content, nullptr);
        ASSERT_TRUE (Testing::clickThroughThePeer (*second, content->button));

        EXPECT_EQ (secondClicks, 1) << "the click reaches the reopened window";
        EXPECT_EQ (firstClicks, 0);

        // This window is still open at the end, so it is deleted by hand to leave no top-level
        // window behind.
        delete window.getComponent();
    }
}
}
