#include "app/AuxiliaryWindow.h"
#include "app/MainComponent.h"
#include "app/PinEntry.h"
#include "grid/ChannelCell.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace Norvane
{
namespace
{
    /** The desk in a window like the real one, on a display that a real
        window manager runs (app/window-manager-test.sh starts both), locked
        and unlocked with keys typed on the display as a user types them. */
    class DeskUnderWindowManager : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (std::getenv ("TAVIX_TEST_WINDOW_MANAGER") == nullptr)
                GTEST_SKIP() << "needs the display with a window manager that window-manager-test.sh starts";

            desk = std::make_unique<MainComponent> (&engine, &theme);

            PinEntry pin;
            for (auto c : juce::String (pinDigits))
                pin.append ((char) c);
            desk->setPin (pin);

            host.setUsingNativeTitleBar (true);
            host.setResizable (true, false);
            host.setContentNonOwned (desk.get(), true);
            host.setBounds (40, 60, 1200, 800);
            host.setVisible (true);
            host.toFront (true);
            ASSERT_TRUE (waitFor ([this] { return host.isActiveWindow(); })) << "the desk's window never became active";
        }

        void TearDown() override
        {
            // The unlock leaves calls waiting (held boxes, each window's
            // settling): they run, so that nothing of the desk outlives it.
            if (desk != nullptr)
                Testing::pumpMessages (juce::jmax (AuxiliaryWindow::settleAfterHoldMs, MainComponent::keysAfterUnlockMs) + 300);

            Testing::closeDeskInWindow (host, std::move (desk));
        }

        /** Handles messages until the condition holds; false after 10 s. */
        static bool waitFor (const std::function<bool()>& condition)
        {
            return Testing::pumpMessagesUntil (condition, 10'000);
        }

        /** Reads the value every 100 ms until two readings in a row agree
            and the condition holds for it; nothing after 10 s. */
        template <typename Read, typename Condition>
        static auto settledValue (Read read, Condition condition) -> std::optional<decltype (read())>
        {
            std::optional<decltype (read())> previous, settled;

            waitFor ([&]
            {
                const auto now = read();

                if (previous == now && condition (now))
                    settled = now;

                previous = now;
                Testing::pumpMessages (100);
                return settled.has_value();
            });

            return settled;
        }

        /** Keys (X key names) sent to whichever window has the display's
            keyboard focus, as the X server and the window manager decided. */
        static void typeOnDisplay (const juce::String& keyNames)
        {
            juce::ChildProcess focus;
            ASSERT_TRUE (focus.start ("xdotool getwindowfocus"));
            const auto window = focus.readAllProcessOutput().trim();
            ASSERT_TRUE (window.containsOnly ("0123456789") && window.isNotEmpty()) << window;

            juce::ChildProcess xdotool;
            ASSERT_TRUE (xdotool.start (juce::StringArray::fromTokens ("xdotool key --window " + window + " --delay 30 " + keyNames, false)));
            ASSERT_TRUE (xdotool.waitForProcessToFinish (20'000));
            EXPECT_EQ (xdotool.getExitCode(), 0u);
            Testing::pumpMessages (50);
        }

        /** One click of the display's mouse at a point on the screen. */
        static void clickOnDisplay (juce::Point<int> where)
        {
            juce::ChildProcess xdotool;
            ASSERT_TRUE (xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (where.x), juce::String (where.y),
                                                            "click", "1" }));
            ASSERT_TRUE (xdotool.waitForProcessToFinish (20'000));
        }

        /** Clicks the display's mouse in the middle of the component until
            the condition holds, within a bound: right after a window shows,
            the window manager may take a click as its own. */
        template <typename Condition>
        static void clickUntil (juce::Component& component, Condition condition)
        {
            for (int attempt = 0; attempt < 20 && ! condition(); ++attempt)
            {
                clickOnDisplay (component.getScreenBounds().getCentre());

                for (int waitedMs = 0; waitedMs < 500 && ! condition(); waitedMs += 10)
                    Testing::pumpMessages (10);
            }

            ASSERT_TRUE (condition()) << "the click on " << component.getName() << " never arrived";
        }

        /** Types a key until the condition holds, within a bound. */
        template <typename Condition>
        static void typeUntil (const juce::String& keyName, Condition condition)
        {
            for (int attempt = 0; attempt < 20 && ! condition(); ++attempt)
            {
                typeOnDisplay (keyName);

                for (int waitedMs = 0; waitedMs < 500 && ! condition(); waitedMs += 10)
                    Testing::pumpMessages (10);
            }

            ASSERT_TRUE (condition()) << "the key " << keyName << " never arrived";
        }

        void lockAndUnlockByKeys()
        {
            desk->lockNow();
            ASSERT_TRUE (waitFor ([this] { return desk->getLockScreen().hasKeyboardFocus (true); }))
                << "the lock screen never took the keys";

            // Keys typed before the window manager has made the desk's
            // window the active one may go to a window now hidden.
            ASSERT_TRUE (waitFor ([this] { return activeWindowOnDisplay() == nativeWindowOf (host); }))
                << "the window manager never made the desk's window active";

            // While the window manager moves the focus about after the
            // lock, a key may reach the desk's window before the window knows
            // it has the focus, and go nowhere: each key is typed until the
            // keypad has seen it. The first key only wakes the keypad.
            auto& screen = desk->getLockScreen();
            typeUntil ("space", [&screen] { return screen.getMode() == LockScreen::Mode::enterPin; });

            for (int i = 0; i < 4; ++i)
                typeUntil (juce::String::charToString (pinDigits[i]), [&screen, i] { return screen.getNumEntered() == i + 1 || ! screen.isShowing(); });

            ASSERT_TRUE (waitFor ([this] { return ! desk->isLocked(); })) << "the PIN did not unlock";
        }

        static juce::String nativeWindowOf (juce::Component& window)
        {
            auto* peer = window.getPeer();
            return peer != nullptr ? juce::String ((juce::pointer_sized_int) peer->getNativeHandle()) : juce::String();
        }

        /** The window the window manager has made the active one. */
        static juce::String activeWindowOnDisplay()
        {
            juce::ChildProcess xdotool;
            return xdotool.start ("xdotool getactivewindow") ? xdotool.readAllProcessOutput().trim() : juce::String();
        }

        /** Where the window stands on the screen, as the X server has it. */
        static juce::Point<int> placeOnScreen (juce::Component& window)
        {
            auto* peer = window.getPeer();

            if (peer == nullptr)
                return {};

            juce::ChildProcess xwininfo;
            const auto id = juce::String::toHexString ((juce::pointer_sized_int) peer->getNativeHandle());

            if (! xwininfo.start (juce::StringArray { "xwininfo", "-id", "0x" + id }))
                return {};

            const auto lines = juce::StringArray::fromLines (xwininfo.readAllProcessOutput());
            juce::Point<int> place;

            for (const auto& line : lines)
            {
                if (line.contains ("Absolute upper-left X:"))
                    place.x = line.fromLastOccurrenceOf (":", false, false).trim().getIntValue();
                else if (line.contains ("Absolute upper-left Y:"))
                    place.y = line.fromLastOccurrenceOf (":", false, false).trim().getIntValue();
            }

            return place;
        }

        /** The window manager's stacking of the windows it manages, bottom
            to top, as window ids. */
        static juce::StringArray stackingOnDisplay()
        {
            juce::ChildProcess xprop;

            if (! xprop.start (juce::StringArray { "xprop", "-root", "_NET_CLIENT_LIST_STACKING" }))
                return {};

            auto ids = juce::StringArray::fromTokens (xprop.readAllProcessOutput().fromFirstOccurrenceOf ("#", false, false), ", \n", {});
            ids.removeEmptyStrings();
            return ids;
        }

        static juce::String hexIdOf (juce::Component& window)
        {
            auto* peer = window.getPeer();
            return peer != nullptr ? "0x" + juce::String::toHexString ((juce::pointer_sized_int) peer->getNativeHandle()) : juce::String();
        }

        static juce::TextEditor* findEditor (juce::Component& parent)
        {
            if (auto* editor = dynamic_cast<juce::TextEditor*> (&parent); editor != nullptr && ! editor->isReadOnly())
                return editor;

            for (auto* child : parent.getChildren())
                if (auto* editor = findEditor (*child))
                    return editor;

            return nullptr;
        }

        static juce::Button* findButton (juce::Component& parent, const juce::String& text)
        {
            if (auto* button = dynamic_cast<juce::Button*> (&parent); button != nullptr && button->getButtonText() == text)
                return button;

            for (auto* child : parent.getChildren())
                if (auto* button = findButton (*child, text))
                    return button;

            return nullptr;
        }

        /** One CLIP event in the QC log, as the audio QC raises it. */
        void raiseClipEvent (int channel)
        {
            engine.demoMode = true;
            desk->runMainLoopStep();
            engine.meters[(size_t) channel].clipCount++;
            desk->runMainLoopStep();
            engine.demoMode = false;
            desk->runMainLoopStep();
        }

        static constexpr const char* pinDigits = "2580";

        Testing::FixedLocalAddresses addresses;
        AudioEngine engine;
        ThemeBroadcaster theme;
        std::unique_ptr<MainComponent> desk;
        juce::DocumentWindow host { "desk", juce::Colours::black, juce::DocumentWindow::allButtons };
    };

    TEST_F (DeskUnderWindowManager, KeysTypedAfterThePinActOnNothing)
    {
        // The event log open, CLEAR LOG pressed last, then a new event.
        desk->showEventLogWindow();
        ASSERT_NE (desk->getEventLogWindow(), nullptr);
        raiseClipEvent (2);
        auto* clear = findButton (*desk->getEventLogWindow(), "CLEAR LOG");
        ASSERT_NE (clear, nullptr);
        ASSERT_TRUE (waitFor ([this] { return desk->getEventLogWindow()->isActiveWindow(); }));
        clickUntil (*clear, [this] { return desk->getQcEvents().empty(); });
        raiseClipEvent (5);
        ASSERT_EQ (desk->getQcEvents().size(), 1u);

        // A draft in the chat window's input, which has the keys.
        desk->chatWindowSelected();
        auto* chat = desk->getChatWindow();
        ASSERT_NE (chat, nullptr);
        auto* draft = findEditor (*chat);
        ASSERT_NE (draft, nullptr);
        ASSERT_TRUE (waitFor ([chat] { return chat->isActiveWindow(); }));
        clickUntil (*draft, [draft] { return draft->hasKeyboardFocus (false); });
        typeOnDisplay ("d r a f t");
        ASSERT_EQ (draft->getText(), "draft");

        const bool peakHold = findButton (*desk, "PEAK HOLD")->getToggleState();

        lockAndUnlockByKeys();

        // Return as people type it after a PIN, then again a moment later.
        Testing::pumpMessages (300);
        typeOnDisplay ("Return");
        Testing::pumpMessages (1200);
        typeOnDisplay ("Return");
        Testing::pumpMessages (100);

        EXPECT_EQ (draft->getText(), "draft") << "the draft was sent";
        EXPECT_EQ (desk->getQcEvents().size(), 1u) << "the event log was cleared";
        EXPECT_EQ (findButton (*desk, "PEAK HOLD")->getToggleState(), peakHold);
        EXPECT_TRUE (waitFor ([this] { return host.isActiveWindow(); })) << "the desk's window is not the active one";
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), desk.get());
        EXPECT_TRUE (chat->isVisible());
        EXPECT_TRUE (desk->getEventLogWindow()->isVisible());
    }

    TEST_F (DeskUnderWindowManager, KeysTypedAfterThePinActOnNothingWithNoWindowOpen)
    {
        // The key after the PIN would otherwise go to the first button of the
        // toolbar that takes keys (DARK), or to the one pressed last.
        auto* peakHold = findButton (*desk, "PEAK HOLD");
        ASSERT_NE (peakHold, nullptr);
        peakHold->triggerClick();
        ASSERT_TRUE (waitFor ([peakHold] { return ! peakHold->getToggleState(); }));
        const auto lightMode = theme.lightMode;

        lockAndUnlockByKeys();
        Testing::pumpMessages (300);
        typeOnDisplay ("Return");
        typeOnDisplay ("space");
        Testing::pumpMessages (100);

        EXPECT_FALSE (peakHold->getToggleState());
        EXPECT_EQ (theme.lightMode, lightMode);
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), desk.get());
    }

    /** Counts the presses that reach a window, whatever they land on. */
    struct PressCounter final : juce::MouseListener
    {
        explicit PressCounter (juce::Component& w) : window (&w) { window->addMouseListener (this, true); }
        ~PressCounter() override
        {
            if (window != nullptr)
                window->removeMouseListener (this);
        }

        void mouseDown (const juce::MouseEvent&) override { ++presses; }

        juce::Component::SafePointer<juce::Component> window;
        int presses = 0;
    };

    TEST_F (DeskUnderWindowManager, TapsOnTheKeypadAfterThePinActOnNothingForASecond)
    {
        // The PIN ends on a key that lies over a channel cell, once the
        // window manager has given the desk its size.
        desk->showEventLogWindow();
        auto* log = desk->getEventLogWindow();
        ASSERT_NE (log, nullptr);
        log->setTopLeftPosition (1300, 100);   // clear of the keypad
        // The window manager now and then maps the window at a size of its own.
        host.setBounds (40, 60, 1200, 800);
        const auto deskBounds = settledValue ([this] { return desk->getScreenBounds(); },
                                              [] (auto bounds) { return bounds.getWidth() >= 1000; });
        ASSERT_TRUE (deskBounds.has_value());
        const auto keys = LockScreen::computeLayout (desk->getWidth(), desk->getHeight());
        int channelUnderKey = -1;
        juce::Point<int> lastKey;
        juce::String pin ("258");

        // Any point of a key will do: cells and keys fall differently with
        // the size the window manager gave the desk.
        for (int digit = 0; digit < 10 && channelUnderKey < 0; ++digit)
        {
            const auto key = keys.digitButtons[(size_t) digit].reduced (4);

            for (int y = key.getY(); y < key.getBottom() && channelUnderKey < 0; y += 4)
                for (int x = key.getX(); x < key.getRight() && channelUnderKey < 0; x += 4)
                    for (int channel = 0; channel < 64; ++channel)
                        if (desk->getComponentAt (x, y) == desk->getCell (channel))
                        {
                            channelUnderKey = channel;
                            lastKey = { x, y };
                            pin << digit;
                        }
        }

        ASSERT_GE (channelUnderKey, 0) << "no key over a cell on a desk at " << desk->getScreenBounds().toString()
                                       << (desk->isLocked() ? ", locked" : "");
        PinEntry entry;
        for (auto c : pin)
            entry.append ((char) c);
        desk->setPin (entry);
        ASSERT_EQ (engine.listenChannel.load(), -1);
        const auto logPlace = settledValue ([log] { return placeOnScreen (*log); }, [] (auto) { return true; });
        ASSERT_TRUE (logPlace.has_value());
        // Where the desk itself has the log: a press goes to a window only
        // where no other of the desk's windows lies over it by its account.
        const auto logBounds = log->getScreenBounds();

        desk->lockNow();
        ASSERT_TRUE (waitFor ([this] { return activeWindowOnDisplay() == nativeWindowOf (host); }));
        // Only the last digit is tapped on the display: a click retried on a
        // loaded machine could add a digit.
        auto& screen = desk->getLockScreen();
        screen.setMode (LockScreen::Mode::enterPin);
        for (int i = 0; i < 3; ++i)
            screen.digitPressed ((char) pin[i]);

        PressCounter counter (host);
        ASSERT_EQ (desk->getScreenBounds(), *deskBounds) << "the desk moved or changed size";
        const auto lastKeyOnScreen = desk->localPointToGlobal (lastKey);

        // The last digit, then the same key again as a hurried thumb taps it.
        clickOnDisplay (lastKeyOnScreen);
        const auto firstTap = juce::Time::getMillisecondCounter();
        ASSERT_TRUE (waitFor ([&] { return counter.presses == 1; })) << "the PIN's last tap never arrived";
        ASSERT_TRUE (waitFor ([this] { return ! desk->isLocked(); })) << "the PIN did not unlock";
        const auto unlocked = juce::Time::getMillisecondCounter();
        Testing::pumpMessages ((int) (firstTap + 300 - juce::jmin (firstTap + 300, juce::Time::getMillisecondCounter())));
        clickOnDisplay (lastKeyOnScreen);
        ASSERT_TRUE (waitFor ([&] { return counter.presses == 2; })) << "the second tap never arrived";

        // A press in a window that came back with the unlock acts on nothing
        // either; it goes in as the window system hands it over.
        auto* clear = findButton (*log, "CLEAR LOG");
        ASSERT_NE (clear, nullptr);
        raiseClipEvent (3);
        ASSERT_TRUE (waitFor ([&] { return log->isShowing() && log->getScreenBounds() == logBounds; }))
            << "the event log came back at " << log->getScreenBounds().toString() << ", not " << logBounds.toString();
        PressCounter logCounter (*log);
        ASSERT_TRUE (Testing::clickThroughThePeer (*log, *clear));
        ASSERT_TRUE (waitFor ([&] { return logCounter.presses == 1; })) << "the press missed the event log";
        EXPECT_LT (juce::Time::getMillisecondCounter() - firstTap, (juce::uint32) MainComponent::keysAfterUnlockMs)
            << "the machine was too slow for the presses to fall within the second";
        Testing::pumpMessages (ChannelCell::tapDelayMs + 300);

        EXPECT_EQ (engine.listenChannel.load(), -1) << "the tap after the PIN switched the channel heard";
        EXPECT_EQ (desk->getQcEvents().size(), 1u) << "the press after the PIN cleared the event log";

        // Past the second, a press acts.
        Testing::pumpMessages ((int) (unlocked + 1200 - juce::jmin (unlocked + 1200, juce::Time::getMillisecondCounter())));
        clickOnDisplay (lastKeyOnScreen);
        EXPECT_TRUE (waitFor ([&] { return engine.listenChannel.load() == channelUnderKey; }))
            << "a tap well after the PIN did nothing";
    }

    TEST_F (DeskUnderWindowManager, WindowsComeBackWhereTheyWereAfterEveryLock)
    {
        desk->showEventLogWindow();
        desk->showPhoneListenWindow();
        desk->chatWindowSelected();

        const juce::Array<juce::Component*> windows { desk->getEventLogWindow(), desk->getPhoneListenWindow(), desk->getChatWindow() };
        juce::Array<juce::Point<int>> placed;
        int offset = 0;

        for (auto* window : windows)
        {
            ASSERT_NE (window, nullptr);
            window->setTopLeftPosition (300 + offset, 200 + offset);
            offset += 70;
        }

        for (auto* window : windows)
        {
            // Where the window manager put it once it settled.
            const auto place = settledValue ([window] { return placeOnScreen (*window); }, [] (auto) { return true; });
            ASSERT_TRUE (place.has_value());
            placed.add (*place);
        }

        for (int cycle = 1; cycle <= 3; ++cycle)
        {
            lockAndUnlockByKeys();

            for (int i = 0; i < windows.size(); ++i)
            {
                auto* window = windows[i];
                EXPECT_TRUE (waitFor ([&] { return window->isShowing() && placeOnScreen (*window) == placed[i]; }))
                    << window->getName() << " after lock " << cycle << ": at " << placeOnScreen (*window).toString()
                    << ", was at " << placed[i].toString();
            }
        }
    }

    TEST_F (DeskUnderWindowManager, StackingOrderComesBackAfterEveryUnlock)
    {
        // A minimised window, two behind the desk, one over it.
        desk->showRfOverviewWindow();
        auto* minimised = desk->getRfOverviewWindow();
        ASSERT_NE (minimised, nullptr);
        ASSERT_TRUE (waitFor ([minimised] { return stackingOnDisplay().contains (hexIdOf (*minimised)); }));
        minimised->getPeer()->setMinimised (true);
        ASSERT_TRUE (waitFor ([minimised] { return minimised->getPeer()->isMinimised(); }));

        desk->showEventLogWindow();
        desk->showPhoneListenWindow();
        const juce::Array<juce::Component*> behind { desk->getEventLogWindow(), desk->getPhoneListenWindow() };
        for (auto* window : behind)
            ASSERT_TRUE (waitFor ([window] { return stackingOnDisplay().contains (hexIdOf (*window)); }));

        host.toFront (true);
        desk->chatWindowSelected();
        auto* chat = desk->getChatWindow();
        ASSERT_NE (chat, nullptr);

        const auto deskId = hexIdOf (host), chatId = hexIdOf (*chat);
        ASSERT_TRUE (waitFor ([&]
        {
            const auto stack = stackingOnDisplay();
            return stack.size() == 5 && stack.indexOf (deskId) == 3 && stack.indexOf (chatId) == 4;
        })) << stackingOnDisplay().joinIntoString (" ");
        const auto before = stackingOnDisplay();

        // Locked, no window of the desk but its own is left to bring back,
        // not even from a taskbar.
        desk->lockNow();
        EXPECT_TRUE (waitFor ([&] { return stackingOnDisplay() == juce::StringArray (deskId); })) << stackingOnDisplay().joinIntoString (" ");

        for (int cycle = 1; cycle <= 10; ++cycle)
        {
            lockAndUnlockByKeys();
            const auto unlocked = juce::Time::getMillisecondCounter();
            Testing::pumpMessages (1500);
            const auto after = stackingOnDisplay();
            EXPECT_EQ (after.joinIntoString (" "), before.joinIntoString (" "))
                << "after lock " << cycle << ", " << (juce::Time::getMillisecondCounter() - unlocked) << " ms after the unlock";
            EXPECT_TRUE (minimised->getPeer()->isMinimised()) << "after lock " << cycle;
        }
    }
}
}
