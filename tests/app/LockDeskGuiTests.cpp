/*
 * GUI tests for the desk's PIN lock. Settings JSON is written under applicationData before the
 * desk is built, keypad buttons are clicked, and items of buildSetupMenu are invoked by path. Time
 * moves only through a manual clock, and runMainLoopStep applies the idle check. A typed PIN is
 * judged only after messages are pumped and the delayed calls are run, so typeOnKeypad does both.
 */
#include "app/MainComponent.h"
#include "app/MainWindow.h"
#include "app/PinHash.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "support/MenuPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Mode = LockScreen::Mode;

    /** The security submenu as lines "text [flags]", flags: d disabled, t ticked. */
    juce::StringArray securityLines (const juce::PopupMenu& menu)
    {
        juce::StringArray lines;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            // Only the "Security / lock" submenu is read; every other top-level item is skipped.
            if (it.getItem().text != "Security / lock" || it.getItem().subMenu == nullptr)
                continue;

            for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
            {
                const auto& item = sub.getItem();
                juce::String flags;
                if (! item.isEnabled) flags << "d";
                if (item.isTicked) flags << "t";
                // Separators become "---"; a disabled, ticked item becomes for example "Auto-lock:
                // Off [dt]".
                lines.add (item.isSeparator ? juce::String ("---") : item.text + (flags.isEmpty() ? "" : " [" + flags + "]"));
            }
        }

        return lines;
    }

    PinEntry pinOf (const char* digits)
    {
        PinEntry pin;
        // Appends one character per digit until the terminating zero, so "2580" gives four
        // appends.
        for (auto* c = digits; *c != 0; ++c)
            pin.append (*c);
        return pin;
    }

    class LockDeskTest : public testing::Test
    {
    protected:
        static juce::File settingsFile()
        {
            return PlatformFolders::applicationData().getChildFile ("Norvane/TAVIX/settings.json");
        }

        static void writeSettings (const juce::String& json)
        {
            // The folder must exist before replaceWithText can write the file.
            settingsFile().getParentDirectory().createDirectory();
            settingsFile().replaceWithText (json);
        }

        static void storePin (const char* pin, int autoLockMinutes = 0)
        {
            // A fixed 32-hex-digit salt makes the stored hash reproducible in tests that compare
            // against it.
            const juce::String salt = "00112233445566778899aabbccddeeff";
            // For storePin ("2580", 15) this writes pinHash, pinSalt and "autoLockMinutes": 15 by
            // hand.
            writeSettings ("{\"pinHash\": \"" + PinHash::hashPin (salt, pinOf (pin)) + "\", \"pinSalt\": \"" + salt
                           + "\", \"autoLockMinutes\": " + juce::String (autoLockMinutes) + "}");
        }

        static juce::var savedSettings() { return juce::JSON::parse (settingsFile().loadFileAsString()); }

        // The desk reads settings when it is built, so tests write them first and call this
        // afterwards.
        void makeDesk() { desk = std::make_unique<MainComponent> (&engine, &theme); }

        LockScreen& screen() { return desk->getLockScreen(); }

        juce::TextButton* childButton (juce::Component& parent, const juce::String& text)
        {
            // Looks only at direct children and returns nullptr when no button has that text.
            for (auto* child : parent.getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                    return b;
            return nullptr;
        }

        /** Clicks the keypad's buttons as a user would, then lets the check run. */
        void typeOnKeypad (const juce::String& digits)
        {
            for (auto c : digits)
            {
                auto* key = childButton (screen(), juce::String::charToString (c));
                ASSERT_NE (key, nullptr);
                // A key must be visible as well as present, which ties each digit to the mode
                // currently shown.
                ASSERT_TRUE (key->isVisible()) << "key " << (char) c;
                key->triggerClick();
            }

            // Clicks are posted as messages, and the PIN check then runs as a delayed call, so
            // both must be flushed.
            Testing::pumpMessages (30);
            calls.runAll();
        }

        void choose (const juce::String& path)
        {
            // A fresh menu is built on each call so its items reflect the current lock state.
            const auto menu = desk->buildSetupMenu();
            const auto* item = Testing::findMenuItem (menu, path);
            ASSERT_NE (item, nullptr) << path;
            ASSERT_TRUE (item->isEnabled) << path;
            item->action();
        }

        juce::StringArray securityMenu() { return securityLines (desk->buildSetupMenu()); }

        void step (juce::int64 afterMs)
        {
            // The clock alone does nothing; auto-lock is only evaluated in the main loop step.
            clock.advance (afterMs);
            desk->runMainLoopStep();
        }

        void TearDown() override
        {
            desk.reset();
            PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
        }

        Testing::ManualClock clock;
        Testing::ManualDelayedCalls calls;
        Testing::RecordingMessageBoxes boxes;
        AudioEngine engine;
        ThemeBroadcaster theme;
        std::unique_ptr<MainComponent> desk;
    };

    TEST_F (LockDeskTest, StoredPinLocksAtStartAndOnlyThatPinUnlocks)
    {
        storePin ("2580");
        makeDesk();

        ASSERT_TRUE (desk->isLocked());
        EXPECT_TRUE (screen().isVisible());
        EXPECT_EQ (screen().getBounds(), desk->getLocalBounds());
        // The last child is painted on top, so the lock screen lies above every other control.
        EXPECT_EQ (desk->getChildren().getLast(), &screen()) << "the lock screen covers every control";
        EXPECT_EQ (screen().getMode(), Mode::secured);

        // From the secured mode, the unlock button switches to PIN entry.
        childButton (screen(), "TAP TO UNLOCK")->triggerClick();
        Testing::pumpMessages (30);
        ASSERT_EQ (screen().getMode(), Mode::enterPin);

        typeOnKeypad ("2581");
        EXPECT_TRUE (desk->isLocked());
        EXPECT_EQ (screen().getMessage(), "WRONG PIN");

        typeOnKeypad ("2580");
        EXPECT_FALSE (desk->isLocked());
        EXPECT_FALSE (screen().isVisible());
    }

    TEST_F (LockDeskTest, ScreenFollowsTheDeskSize)
    {
        storePin ("2580");
        makeDesk();
        desk->setSize (1000, 700);
        EXPECT_EQ (screen().getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
        EXPECT_EQ (childButton (screen(), "TAP TO UNLOCK")->getBounds(), LockScreen::computeLayout (1000, 700).unlockButton);
    }

    struct DamagedCase { const char* name; const char* json; };

    class DamagedPinStoreTest : public LockDeskTest, public testing::WithParamInterface<DamagedCase> {};

    TEST_P (DamagedPinStoreTest, CountsAsNoPin)
    {
        writeSettings (GetParam().json);
        makeDesk();
        EXPECT_FALSE (desk->isLocked());

        // One hour is far beyond the stored 5 minutes, so only a missing PIN explains staying
        // unlocked.
        step (60 * 60 * 1000);
        EXPECT_FALSE (desk->isLocked()) << "auto-lock needs a PIN";

        EXPECT_TRUE (securityMenu().contains ("Set a PIN...")) << securityMenu().joinIntoString ("\n");
        EXPECT_FALSE (desk->verifyPin (pinOf ("0000")));
    }

    // Each case pairs a usable field with a missing or short partner; all must count as no PIN at
    // all.
    INSTANTIATE_TEST_SUITE_P (Cases, DamagedPinStoreTest, testing::Values (
        DamagedCase { "hashWithoutSalt", R"({"pinHash": "be413f03c9b05d2b3535071ac6e23298843c1577dbd0f90efea12cb7f0fa0f86", "pinSalt": "", "autoLockMinutes": 5})" },
        DamagedCase { "saltWithoutHash", R"({"pinHash": "", "pinSalt": "00112233445566778899aabbccddeeff", "autoLockMinutes": 5})" },
        DamagedCase { "shortHash", R"({"pinHash": "be413f03", "pinSalt": "00112233445566778899aabbccddeeff", "autoLockMinutes": 5})" }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST_F (LockDeskTest, ChoosingAPinStoresASaltedHashAndUnlocks)
    {
        makeDesk();
        choose ("Security / lock / Set a PIN...");
        ASSERT_TRUE (desk->isLocked());
        EXPECT_EQ (screen().getMode(), Mode::choosePin);
        EXPECT_TRUE (screen().isVisible());

        // The first entry chooses the PIN and the second confirms it.
        typeOnKeypad ("4711");
        typeOnKeypad ("4711");
        EXPECT_FALSE (desk->isLocked());

        const auto saved = savedSettings();
        const auto salt = saved["pinSalt"].toString();
        // A fresh salt of 32 lower-case hex digits is stored, and the hash must match hashPin of
        // that salt.
        EXPECT_EQ (salt.length(), 32);
        EXPECT_TRUE (salt.containsOnly ("0123456789abcdef"));
        EXPECT_EQ (saved["pinHash"].toString(), PinHash::hashPin (salt, pinOf ("4711")));
        EXPECT_EQ ((int) saved["autoLockMinutes"], 0);

        choose ("Security / lock / Lock now");
        EXPECT_TRUE (desk->isLocked());
        EXPECT_EQ (screen().getMode(), Mode::secured);

        // A press anywhere on the secured screen, here at (20, 20), opens PIN entry just like the
        // button.
        screen().mouseDown (Testing::makeMouseEvent (screen(), { 20.0f, 20.0f }));
        typeOnKeypad ("4711");
        EXPECT_FALSE (desk->isLocked());
    }

    TEST_F (LockDeskTest, ChangingToTheSamePinRenewsSaltAndHash)
    {
        storePin ("2580");
        makeDesk();
        desk->unlock();
        const auto before = savedSettings();

        choose ("Security / lock / Change PIN...");
        EXPECT_EQ (screen().getMode(), Mode::choosePin) << "the old PIN is not asked for";
        typeOnKeypad ("2580");
        typeOnKeypad ("2580");

        const auto after = savedSettings();
        EXPECT_NE (after["pinSalt"].toString(), "00112233445566778899aabbccddeeff");
        // Same PIN, new salt, so the stored hash differs from the one made with the old salt.
        EXPECT_NE (after["pinHash"].toString(), PinHash::hashPin ("00112233445566778899aabbccddeeff", pinOf ("2580")));
        EXPECT_TRUE (desk->verifyPin (pinOf ("2580")));
        EXPECT_FALSE (desk->verifyPin (pinOf ("2581")));
    }

    TEST_F (LockDeskTest, SecurityMenuWithAPin)
    {
        storePin ("2580", 15);
        makeDesk();
        desk->unlock();

        // The tick marks the stored 15 minutes; all items are enabled while a PIN exists.
        EXPECT_EQ (securityMenu(), juce::StringArray ({ "Lock now", "Change PIN...", "Remove PIN", "---",
                                                        "Auto-lock: Off", "Auto-lock: 5 min", "Auto-lock: 15 min [t]", "Auto-lock: 30 min" }));

        choose ("Security / lock / Auto-lock: 30 min");
        EXPECT_EQ ((int) savedSettings()["autoLockMinutes"], 30);
        EXPECT_TRUE (securityMenu().contains ("Auto-lock: 30 min [t]"));
    }

    TEST_F (LockDeskTest, RemovingThePinSwitchesAutoLockOffForGood)
    {
        storePin ("2580", 15);
        makeDesk();
        desk->unlock();

        choose ("Security / lock / Remove PIN");
        EXPECT_FALSE (desk->isLocked());
        EXPECT_EQ (savedSettings()["pinHash"].toString(), "");
        EXPECT_EQ (savedSettings()["pinSalt"].toString(), "");
        // Without a PIN every auto-lock item is disabled and Off is ticked.
        EXPECT_EQ (securityMenu(), juce::StringArray ({ "Set a PIN...", "---", "Auto-lock: Off [dt]", "Auto-lock: 5 min [d]",
                                                        "Auto-lock: 15 min [d]", "Auto-lock: 30 min [d]" }));

        choose ("Security / lock / Set a PIN...");
        typeOnKeypad ("1234");
        typeOnKeypad ("1234");
        EXPECT_TRUE (securityMenu().contains ("Auto-lock: Off [t]"));

        // A whole day passes without a lock, so the earlier 15 minutes did not come back with the
        // new PIN.
        step (24 * 60 * 60 * 1000);
        EXPECT_FALSE (desk->isLocked());
    }

    TEST_F (LockDeskTest, AutoLockCountsOnlyUnlocksAndPressesOnTheDeskItself)
    {
        storePin ("2580");
        makeDesk();
        // Setting the mode directly skips the tap that secured mode needs.
        screen().setMode (Mode::enterPin);
        typeOnKeypad ("2580");
        ASSERT_FALSE (desk->isLocked());

        choose ("Security / lock / Auto-lock: 5 min");

        // Toolbar buttons are no activity.
        for (int i = 0; i < 4; ++i)
        {
            // Four rounds of one minute each, 240,000 ms in all, with a toolbar click after each
            // that must not restart the count.
            step (60'000);
            childButton (*desk, "PEAK HOLD")->triggerClick();
            Testing::pumpMessages (20);
        }

        // 300,000 ms is exactly the period and does not lock; the next millisecond does, so the
        // lock needs idle time strictly above the period.
        step (60'000);
        EXPECT_FALSE (desk->isLocked()) << "exactly five minutes";
        step (1);
        EXPECT_TRUE (desk->isLocked());
        EXPECT_EQ (screen().getMode(), Mode::secured);

        // Unlocking restarts the count, and so does a press on the desk's background.
        screen().setMode (Mode::enterPin);
        typeOnKeypad ("2580");
        // 200,000 ms after the unlock, a press at (5, 900) restarts the count. After another
        // 200,000 ms the desk is still open, and 100,001 ms more make 300,001 ms since the press,
        // which locks.
        step (200'000);
        desk->mouseDown (Testing::makeMouseEvent (*desk, { 5.0f, 900.0f }));
        step (200'000);
        EXPECT_FALSE (desk->isLocked());
        step (100'001);
        EXPECT_TRUE (desk->isLocked());
    }

    TEST_F (LockDeskTest, ChangePinLeftOpenFallsBackToTheStoredPinLock)
    {
        // One minute means 60,000 ms. Every step of 59,000 ms stays below it and is followed by an
        // input that restarts the count.
        storePin ("2580", 1);
        makeDesk();
        desk->unlock();
        const auto stored = savedSettings();

        // Every digit or DEL, by button or key, on both screens restarts the count.
        step (59'000);
        choose ("Security / lock / Change PIN...");
        step (59'000);
        typeOnKeypad ("1");
        step (59'000);
        childButton (screen(), "DEL")->triggerClick();
        Testing::pumpMessages (30);
        step (59'000);
        screen().keyPressed (juce::KeyPress ('7', {}, '7'));
        step (59'000);
        screen().keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
        step (59'000);
        typeOnKeypad ("1357");
        ASSERT_EQ (screen().getMode(), Mode::confirmPin);
        step (59'000);
        typeOnKeypad ("13");
        // Exactly 60,000 ms idle in confirm mode still does not lock.
        step (60'000);
        ASSERT_EQ (screen().getMode(), Mode::confirmPin) << "exactly the period idle";

        step (1);
        EXPECT_TRUE (desk->isLocked());
        EXPECT_EQ (screen().getMode(), Mode::secured);
        // Locking drops the digits already typed in confirm mode.
        EXPECT_EQ (screen().getNumEntered(), 0);

        // The half-chosen PIN is gone; only the stored one opens the desk.
        screen().setMode (Mode::enterPin);
        typeOnKeypad ("1357");
        EXPECT_TRUE (desk->isLocked());
        typeOnKeypad ("2580");
        EXPECT_FALSE (desk->isLocked());
        EXPECT_EQ (savedSettings()["pinHash"].toString(), stored["pinHash"].toString());
        EXPECT_EQ (savedSettings()["pinSalt"].toString(), stored["pinSalt"].toString());
    }

    TEST_F (LockDeskTest, SetAPinWaitsForTheNewPinHoweverLong)
    {
        // Nothing is stored that could lock the desk in its place.
        writeSettings (R"({"autoLockMinutes": 1})");
        // No PIN is stored, so the one-minute setting has nothing to lock with while Set a PIN
        // waits.
        makeDesk();
        choose ("Security / lock / Set a PIN...");
        step (24 * 60 * 60 * 1000);
        typeOnKeypad ("4711");
        step (24 * 60 * 60 * 1000);

        EXPECT_TRUE (desk->isLocked());
        EXPECT_EQ (screen().getMode(), Mode::confirmPin);
    }

    // idleMs is compared with minutes × 60,000 ms; 7 minutes is 420,000 ms.
    struct StoredMinutesCase { const char* name; int minutes; juce::int64 idleMs; bool locks; };

    class StoredAutoLockTest : public LockDeskTest, public testing::WithParamInterface<StoredMinutesCase> {};

    TEST_P (StoredAutoLockTest, IsUsedAsStored)
    {
        storePin ("2580", GetParam().minutes);
        makeDesk();
        desk->unlock();

        const auto lines = securityMenu();
        // Only 0 ticks an item (Off). Neither 7 nor -3 matches an offered choice, so those menus
        // tick nothing.
        EXPECT_EQ (lines.joinIntoString ("|").contains ("[t]"), GetParam().minutes == 0) << lines.joinIntoString ("\n");

        step (GetParam().idleMs);
        EXPECT_EQ (desk->isLocked(), GetParam().locks);
    }

    // 420,000 ms stays open and 420,001 ms locks. Zero and negative values both mean auto-lock is
    // off.
    INSTANTIATE_TEST_SUITE_P (Cases, StoredAutoLockTest, testing::Values (
        StoredMinutesCase { "sevenNotYet",   7, 420'000, false },
        StoredMinutesCase { "sevenElapsed",  7, 420'001, true },
        StoredMinutesCase { "zeroIsOff",     0, 100'000'000, false },
        StoredMinutesCase { "negativeIsOff", -3, 100'000'000, false }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST_F (LockDeskTest, MenuLeftOpenDoesNothingOnceLocked)
    {
        storePin ("2580", 5);
        makeDesk();
        desk->unlock();

        // This menu is built while unlocked and then used after the lock, as if it had stayed on
        // screen.
        const auto staleMenu = desk->buildSetupMenu();
        desk->lockNow();

        for (auto* path : { "Security / lock / Change PIN...", "Security / lock / Remove PIN", "Security / lock / Auto-lock: Off" })
            Testing::findMenuItem (staleMenu, path)->action();

        EXPECT_TRUE (desk->isLocked());
        EXPECT_EQ (screen().getMode(), Mode::secured);
        EXPECT_TRUE (desk->verifyPin (pinOf ("2580")));
        EXPECT_EQ ((int) savedSettings()["autoLockMinutes"], 5);
    }

    TEST_F (LockDeskTest, TabCannotTakeTheFocusOffTheLockScreen)
    {
        storePin ("2580");
        makeDesk();

        // A real window gives the desk keyboard focus and a peer. It holds the desk without owning
        // it, since the fixture owns the desk.
        juce::DocumentWindow window ("lock", juce::Colours::black, 0);
        window.setContentNonOwned (desk.get(), true);
        window.setVisible (true);
        Testing::pumpMessages (50);

        desk->lockNow();
        ASSERT_TRUE (screen().hasKeyboardFocus (true));

        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);

        for (int i = 0; i < 20; ++i)
        {
            // Tab and Shift+Tab go through the peer as key presses from the system would, twenty
            // rounds of each.
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
            ASSERT_TRUE (screen().hasKeyboardFocus (true)) << "after " << i << " Tabs";
        }

        // Detaches the desk before the window is destroyed at the end of the scope; the fixture
        // destroys the desk later in TearDown.
        window.clearContentComponent();
    }

    TEST_F (LockDeskTest, LockingClosesAnOpenMenu)
    {
        storePin ("2580", 5);
        makeDesk();
        desk->unlock();

        juce::DocumentWindow window ("lock", juce::Colours::black, 0);
        window.setContentNonOwned (desk.get(), true);
        window.setVisible (true);

        desk->showSetupMenu();
        Testing::pumpMessages (50);
        // 300,001 ms exceeds the stored 5 minutes, so this step locks while the menu is open.
        step (300'001);
        ASSERT_TRUE (desk->isLocked());
        Testing::pumpMessages (50);

        // dismissAllActiveMenus returns true only if a menu was still open to dismiss.
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "the SETUP menu outlived the lock";
        window.clearContentComponent();
    }

    /** Stands in for the application, so the window's quit request is seen
        without stopping the test's message loop. */
    struct QuitRecorder final : juce::JUCEApplication
    {
        const juce::String getApplicationName() override { return "test"; }
        const juce::String getApplicationVersion() override { return "0"; }
        void initialise (const juce::String&) override {}
        void shutdown() override {}
        // Counts quit requests instead of quitting.
        void systemRequestedQuit() override { ++quitRequests; }
        int quitRequests = 0;
    };

    TEST_F (LockDeskTest, CloseButtonWaitsForTheUnlock)
    {
        storePin ("2580");
        QuitRecorder app;
        auto* ownedDesk = new MainComponent (&engine, &theme);
        MainWindow window ("Norvane Tavix", ownedDesk);
        ASSERT_TRUE (ownedDesk->isLocked());

        // While locked, the close button must not ask the application to quit.
        window.closeButtonPressed();
        EXPECT_EQ (app.quitRequests, 0);

        ownedDesk->getLockScreen().setMode (Mode::enterPin);
        // Types the PIN as key presses on the lock screen rather than as button clicks.
        for (auto c : juce::String ("2580"))
            ownedDesk->getLockScreen().keyPressed (juce::KeyPress (c, {}, c));
        // The PIN check completes as a delayed call, so it must run before the unlock is visible.
        calls.runAll();
        ASSERT_FALSE (ownedDesk->isLocked());

        window.closeButtonPressed();
        // Once unlocked, the same close button requests exactly one quit.
        EXPECT_EQ (app.quitRequests, 1);
    }
}
}
