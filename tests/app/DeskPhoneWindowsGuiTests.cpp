/*
 * These tests cover the two windows the desk opens for its phone server: the chat window and the
 * connect window. A fixture gives the desk a list of three fixed local addresses, and one test
 * empties that list. Each window is checked for its content, for opening only once, for being
 * brought to the front when asked for again, and for being reopened after it closes. Two further
 * tests check that both windows open centred on the primary display and are deleted together with
 * the desk that opened them.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "phone/ChatView.h"
#include "phone/PhoneConnectComponent.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    // Counts the top-level windows whose name matches, which shows that reopening a window never
    // stacks a second copy.
    int windowsTitled (const juce::String& title)
    {
        int count = 0;

        // The list is read afresh on each call, so windows deleted earlier in a test are no longer
        // counted.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window != nullptr && window->getName() == title)
                ++count;

        return count;
    }

    class DeskPhoneWindowsTest : public testing::Test
    {
    protected:
        Testing::RecordingMessageBoxes boxes;
        // Three addresses, so the connect panel gets three entries and selects the first by
        // default.
        Testing::FixedLocalAddresses addresses { { "192.168.1.20", "10.0.0.5", "172.16.4.2" } };
        AudioEngine engine;
        ThemeBroadcaster theme;
        MainComponent desk { &engine, &theme };
    };

    TEST_F (DeskPhoneWindowsTest, ChatWindowOpensOnceAndComesToTheFront)
    {
        // Built with fromUTF8 so that its non-ASCII bytes compare as the same characters as the
        // window name.
        const auto title = juce::String::fromUTF8 ("Desk chat \xe2\x80\x94 Phone Listen");
        desk.chatWindowSelected();

        auto* window = desk.getChatWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getName(), title);
        EXPECT_TRUE (window->isResizable());
        EXPECT_EQ (window->getBackgroundColour(), juce::Colour (0xFFD3D3D3));
        auto* view = dynamic_cast<ChatView*> (window->getContentComponent());
        ASSERT_NE (view, nullptr);
        // The chat view is laid out 460 pixels wide inside the resizable window.
        EXPECT_EQ (view->getBounds().getWidth(), 460);

        // The view works on the desk's server: what it sends is in the server's log.
        view->getInput().setText ("hello phones", true);
        // Sending goes to the desk's own server; getChatSince (0) reads its log from 0, where the
        // one message sent is found.
        view->onSendClicked();
        ASSERT_EQ (desk.getPhoneServer().getChatSince (0).size(), 1u);
        EXPECT_EQ (desk.getPhoneServer().getChatSince (0)[0].text, "hello phones");

        // A second selection reuses the open window, so the pointer and the count of windows with
        // this title stay the same.
        desk.chatWindowSelected();
        EXPECT_EQ (desk.getChatWindow(), window) << "the open window is brought to the front";
        EXPECT_EQ (windowsTitled (title), 1);

        // Deleting the window, as closing it would, leaves the desk holding null, which lets the
        // next selection build a new one.
        delete window;
        EXPECT_EQ (desk.getChatWindow(), nullptr);
        desk.chatWindowSelected();
        EXPECT_NE (desk.getChatWindow(), nullptr) << "a closed window opens anew";
        EXPECT_EQ (windowsTitled (title), 1);
    }

    TEST_F (DeskPhoneWindowsTest, ConnectWindowShowsTheAddressListAndTheServersPortAndCode)
    {
        desk.showPhoneListenWindow();

        auto* window = desk.getPhoneListenWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getName(), "Phone Listen");
        EXPECT_FALSE (window->isResizable());
        EXPECT_EQ (window->getBackgroundColour(), juce::Colour (0xFF0A121F));

        auto* panel = dynamic_cast<PhoneConnectComponent*> (window->getContentComponent());
        ASSERT_NE (panel, nullptr);
        // One entry for each fixed address, in the order given, with the first one selected.
        ASSERT_EQ (panel->getNumEntries(), 3);
        EXPECT_EQ (panel->getSelectedEntry().address, "192.168.1.20");
        // The URL must match buildConnectUrl called with the selected address and the server's own
        // port and pairing code.
        EXPECT_EQ (panel->getConnectUrl(), buildConnectUrl ("192.168.1.20", desk.getPhoneServer().getPort(),
                                                            desk.getPhoneServer().getPairingCode()));
        // Shown here with three entries; the loopback test shows it hidden when there is only one.
        EXPECT_TRUE (panel->getSwitchButton().isVisible());

        desk.showPhoneListenWindow();
        EXPECT_EQ (desk.getPhoneListenWindow(), window);
        // Showing the window again must not rebuild the panel; only the server toggle does that,
        // after a restart.
        EXPECT_EQ (window->getContentComponent(), panel) << "bringing to the front keeps the panel as it was";
        EXPECT_EQ (windowsTitled ("Phone Listen"), 1);
    }

    TEST_F (DeskPhoneWindowsTest, WithoutAnyAddressTheConnectWindowOffersLoopback)
    {
        // Cleared before the window opens, so the panel is built from an empty list and falls back
        // to the single loopback entry.
        addresses.texts.clear();
        desk.showPhoneListenWindow();

        auto* panel = dynamic_cast<PhoneConnectComponent*> (desk.getPhoneListenWindow()->getContentComponent());
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getNumEntries(), 1);
        EXPECT_EQ (panel->getSelectedEntry().address, "127.0.0.1");
        EXPECT_FALSE (panel->getSwitchButton().isVisible());
    }

    TEST_F (DeskPhoneWindowsTest, ClosingTheDeskClosesItsPhoneWindows)
    {
        // A second desk, created here so that it can be destroyed partway through the test while
        // the fixture's desk stays.
        auto second = std::make_unique<MainComponent> (&engine, &theme);
        second->chatWindowSelected();
        second->showPhoneListenWindow();
        // SafePointer sets itself to null when its component is deleted, so it can watch the
        // windows without dangling.
        juce::Component::SafePointer<juce::DialogWindow> chat (second->getChatWindow()), connect (second->getPhoneListenWindow());
        ASSERT_NE (chat.getComponent(), nullptr);
        ASSERT_NE (connect.getComponent(), nullptr);

        second.reset();
        EXPECT_EQ (chat.getComponent(), nullptr) << "no chat view outlives the server it talks to";
        EXPECT_EQ (connect.getComponent(), nullptr);
    }

    /** Both phone windows open in the middle of the desk's screen, not over
        the desk wherever the desk stands. */
    TEST_F (DeskPhoneWindowsTest, PhoneWindowsOpenCentredOnTheScreen)
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE (display, nullptr);
        // userArea leaves out the screen parts reserved by the system, so the centre is taken from
        // the area that windows may use.
        const auto screenCentre = display->userArea.getCentre();

        juce::DocumentWindow deskWindow ("desk", juce::Colours::black, 0);
        deskWindow.setContentNonOwned (&desk, false);
        // A 500 by 400 desk near the top-left corner, so its centre lies far from the screen
        // centre, as the next check requires; a window centred over the desk would then fail.
        deskWindow.setBounds (display->userArea.getX() + 10, display->userArea.getY() + 20, 500, 400);
        deskWindow.setVisible (true);
        ASSERT_GT (desk.getScreenBounds().getCentre().getDistanceFrom (screenCentre), 100);

        const auto expectCentred = [&] (juce::Component* window, const char* which)
        {
            ASSERT_NE (window, nullptr) << which;
            // One pixel of tolerance absorbs rounding when a window's size is odd.
            EXPECT_LE (window->getScreenBounds().getCentre().getDistanceFrom (screenCentre), 1) << which;
            // The whole window must also lie inside the user area, not just be centred on it.
            EXPECT_TRUE (display->userArea.contains (window->getScreenBounds())) << which;
        };

        desk.showPhoneListenWindow();
        expectCentred (desk.getPhoneListenWindow(), "Phone Listen");

        desk.chatWindowSelected();
        expectCentred (desk.getChatWindow(), "chat");

        // The windows are deleted and the desk is detached from the local window before it goes
        // out of scope; the window was given the desk without owning it.
        delete desk.getChatWindow();
        delete desk.getPhoneListenWindow();
        deskWindow.clearContentComponent();
    }
}
}
