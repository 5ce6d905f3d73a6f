/*
 * Drives LockScreen only through its public inputs: digitPressed, deletePressed, keys, mouse
 * clicks and button clicks. It reads the results through getMode, getNumEntered, getMessage, the
 * callbacks and a painted snapshot. The fixture's verifier records every PIN it is asked about and
 * accepts only "2580". onPinSet and onUnlocked append to an event list. Each check runs in a
 * delayed call, which Testing::ManualDelayedCalls holds until runAll, so a test can look at the
 * screen between the fourth digit and its check. The tests cover the secured, enterPin, choosePin
 * and confirmPin modes, cancelled and stale checks, keyboard handling, layout and painting.
 */
#include "app/LockScreen.h"
#include "look/ThemeBroadcaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Mode = LockScreen::Mode;

    juce::String digitsOf (const PinEntry& pin)
    {
        // Takes exactly length() characters from data(), so wiped slots past the entered digits
        // are not included.
        return juce::String (pin.data(), (size_t) pin.length());
    }

    class LockScreenTest : public testing::Test
    {
    protected:
        LockScreenTest()
        {
            // This size matches the first layout case and the pixel positions in the paint test.
            screen->setSize (1600, 1000);
            // Every PIN the screen asks about is recorded in checked. Tests use that list to prove
            // when a check ran, or that none did.
            screen->onVerifyPin = [this] (const PinEntry& pin)
            {
                checked.add (digitsOf (pin));
                return digitsOf (pin) == "2580";
            };
            screen->onPinSet = [this] (const PinEntry& pin) { events.add ("set " + digitsOf (pin)); };
            screen->onUnlocked = [this] { events.add ("unlocked"); };
        }

        void type (const juce::String& digits)
        {
            for (auto c : digits)
                screen->digitPressed ((char) c);
        }

        bool press (const juce::KeyPress& key) { return screen->keyPressed (key); }
        // Builds a key with the character as both its key code and its text, and with no
        // modifiers.
        static juce::KeyPress keyFor (char c) { return juce::KeyPress (c, {}, (juce::juce_wchar) c); }

        juce::TextButton* button (const juce::String& text)
        {
            // Returns the first child TextButton whose text matches, or nullptr when none does.
            for (auto* child : screen->getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                    return b;
            return nullptr;
        }

        // Declared before screen, so it is built earlier and destroyed later. The screen-reset
        // test relies on this to run a call after the screen is gone.
        Testing::ManualDelayedCalls calls;
        ThemeBroadcaster theme;
        std::unique_ptr<LockScreen> screen = std::make_unique<LockScreen> (&theme);
        juce::StringArray checked, events;
    };

    TEST_F (LockScreenTest, SecuredShowsOnlyTheUnlockButtonAndAnyWayInOpensAnEmptyKeypad)
    {
        // Each way in is tried from a fresh secured mode, and each must open the keypad without
        // typing anything.
        const std::vector<std::pair<const char*, std::function<void()>>> waysIn {
            { "digit key", [this] { EXPECT_TRUE (press (keyFor ('7'))); } },
            { "escape key", [this] { EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey))); } },
            { "click", [this] { screen->mouseDown (Testing::makeMouseEvent (*screen, { 10.0f, 10.0f })); } },
            { "button", [this] { button ("TAP TO UNLOCK")->onClick(); } },
        };

        for (const auto& [name, wayIn] : waysIn)
        {
            screen->setMode (Mode::secured);
            EXPECT_TRUE (button ("TAP TO UNLOCK")->isVisible());
            EXPECT_FALSE (button ("5")->isVisible());
            EXPECT_FALSE (button ("DEL")->isVisible());

            // Secured mode ignores digits, so this press leaves the count at 0.
            screen->digitPressed ('1');
            EXPECT_EQ (screen->getNumEntered(), 0) << "secured mode takes no digits";

            wayIn();
            EXPECT_EQ (screen->getMode(), Mode::enterPin) << name;
            EXPECT_EQ (screen->getNumEntered(), 0) << name << ": the key that opened the keypad enters nothing";
            EXPECT_FALSE (button ("TAP TO UNLOCK")->isVisible()) << name;
            EXPECT_TRUE (button ("0")->isVisible() && button ("DEL")->isVisible()) << name;
        }
    }

    TEST_F (LockScreenTest, RightPinUnlocksOnlyAfterTheDelay)
    {
        screen->setMode (Mode::enterPin);
        type ("2580");

        // The fourth digit only schedules one delayed call, and the verifier runs inside that
        // call.
        EXPECT_TRUE (checked.isEmpty()) << "checked only once the fourth dot has been seen";
        ASSERT_EQ (calls.size(), 1u);

        calls.runAll();
        EXPECT_EQ (checked, juce::StringArray ("2580"));
        EXPECT_EQ (events, juce::StringArray ("unlocked"));
        // After the check the entry is wiped, so the dots empty whether the PIN was right or
        // wrong.
        EXPECT_EQ (screen->getNumEntered(), 0) << "the digits are wiped after the check";
    }

    TEST_F (LockScreenTest, WrongPinSaysSoAndEveryTryCounts)
    {
        screen->setMode (Mode::enterPin);

        // A wrong PIN keeps the screen in enterPin with an empty entry. Any number of tries is
        // allowed, and every one reaches the verifier.
        for (auto* attempt : { "1111", "2581", "0258" })
        {
            type (attempt);
            calls.runAll();
            EXPECT_EQ (screen->getMessage(), "WRONG PIN");
            EXPECT_EQ (screen->getNumEntered(), 0);
            EXPECT_EQ (screen->getMode(), Mode::enterPin);
        }

        type ("2");
        EXPECT_TRUE (screen->getMessage().isEmpty()) << "the next digit clears the message";
        type ("580");
        calls.runAll();
        EXPECT_EQ (checked, juce::StringArray ({ "1111", "2581", "0258", "2580" }));
        EXPECT_EQ (events, juce::StringArray ("unlocked"));
    }

    TEST_F (LockScreenTest, WithoutAVerifierEveryPinIsWrong)
    {
        // With no verifier, a full entry still runs its check and counts as wrong, and onUnlocked
        // is never called.
        screen->onVerifyPin = nullptr;
        screen->setMode (Mode::enterPin);
        type ("2580");
        calls.runAll();

        EXPECT_EQ (screen->getMessage(), "WRONG PIN");
        EXPECT_TRUE (events.isEmpty());
    }

    TEST_F (LockScreenTest, NewPinMustBeTypedTwiceAlike)
    {
        // Choosing a PIN goes from choosePin to confirmPin. A second entry that differs goes back
        // to choosePin with a message. A matching one fires onPinSet and then onUnlocked, in that
        // order.
        screen->setMode (Mode::choosePin);
        type ("1357");
        calls.runAll();
        EXPECT_EQ (screen->getMode(), Mode::confirmPin);
        EXPECT_EQ (screen->getNumEntered(), 0);

        type ("1358");
        calls.runAll();
        EXPECT_EQ (screen->getMode(), Mode::choosePin);
        EXPECT_EQ (screen->getMessage(), "PINS DIDN'T MATCH - START OVER");
        EXPECT_TRUE (button ("4")->isVisible()) << "the keypad stays";
        EXPECT_TRUE (events.isEmpty());

        // Starting over: the first entry of the failed round is forgotten.
        type ("2468");
        calls.runAll();
        // The first digit of the new round clears the mismatch message.
        EXPECT_TRUE (screen->getMessage().isEmpty());
        type ("2468");
        calls.runAll();

        EXPECT_EQ (events, juce::StringArray ({ "set 2468", "unlocked" }));
        EXPECT_TRUE (checked.isEmpty()) << "choosing a PIN never asks for the old one";
    }

    TEST_F (LockScreenTest, FifthDigitIsIgnoredAndDelBeforeTheCheckCancelsIt)
    {
        screen->setMode (Mode::enterPin);
        // The fifth digit is refused, so the count stays at 4. DEL then drops it to 3 before the
        // delay runs, so the queued check finds no full entry and verifies nothing.
        type ("25805");
        EXPECT_EQ (screen->getNumEntered(), 4);

        screen->deletePressed();
        EXPECT_EQ (screen->getNumEntered(), 3);
        calls.runAll();
        EXPECT_TRUE (checked.isEmpty());
    }

    /** Keeps delayed calls apart, so a test can run them one at a time. */
    struct OneByOneCalls final : DelayedCalls
    {
        // Both kinds of call are queued with the delay ignored. A call runs only when the test
        // invokes its entry.
        void callAfterDelay (int, std::function<void()> callback) override { pending.push_back (std::move (callback)); }
        void callAsync (std::function<void()> callback) override { pending.push_back (std::move (callback)); }

        std::vector<std::function<void()>> pending;
        // Declared last, so it is built after pending. The test expects two calls in pending,
        // which shows that calls go to this object while it lives.
        DelayedCalls::ScopedOverride installed { *this };
    };

    TEST_F (LockScreenTest, RetypedFourthDigitIsCheckedOnlyOnItsOwnDelay)
    {
        OneByOneCalls oneByOne;
        screen->setMode (Mode::enterPin);
        // "2581" schedules call 0. DEL leaves three digits, and "0" makes four again and schedules
        // call 1. Call 0 must not check even though four digits are present again, so each check
        // belongs to the fourth digit that scheduled it.
        type ("2581");
        screen->deletePressed();
        type ("0");
        ASSERT_EQ (oneByOne.pending.size(), 2u);

        oneByOne.pending[0]();
        EXPECT_TRUE (checked.isEmpty()) << "the check of the deleted digit must not take the new one early";

        oneByOne.pending[1]();
        EXPECT_EQ (checked, juce::StringArray ("2580"));
    }

    TEST_F (LockScreenTest, BackspaceKeepsTheMessageDelClearsIt)
    {
        screen->setMode (Mode::enterPin);
        type ("1111");
        calls.runAll();
        ASSERT_EQ (screen->getMessage(), "WRONG PIN");

        // After the wrong PIN the entry is already empty. Backspace is still consumed and leaves
        // the message. Only the DEL button clears it.
        EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::backspaceKey))) << "used even with nothing to remove";
        EXPECT_EQ (screen->getMessage(), "WRONG PIN");

        button ("DEL")->onClick();
        EXPECT_TRUE (screen->getMessage().isEmpty());
    }

    TEST_F (LockScreenTest, KeyboardDigitsBackspaceAndOtherKeys)
    {
        screen->setMode (Mode::enterPin);

        EXPECT_TRUE (press (keyFor ('2')));
        // A numeric keypad key counts by its text character, here '5'.
        EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::numberPad5, {}, '5'))) << "keypad digits count as their character";
        EXPECT_TRUE (press (keyFor ('9')));
        EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::backspaceKey)));
        EXPECT_EQ (screen->getNumEntered(), 2);

        // Keys the keypad doesn't use return false and so pass on. In enterPin this includes
        // Escape, although in secured mode Escape opens the keypad.
        for (const auto& key : { juce::KeyPress (juce::KeyPress::escapeKey), keyFor ('a'),
                                 juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ') })
            EXPECT_FALSE (press (key)) << key.getTextDescription();

        EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::tabKey))) << "Tab must not hand the focus to the desk underneath";
        EXPECT_EQ (screen->getNumEntered(), 2);
        EXPECT_EQ (screen->getMode(), Mode::enterPin);

        // The entry already holds "25", so these two keys make "2580".
        press (keyFor ('8'));
        press (keyFor ('0'));
        calls.runAll();
        EXPECT_EQ (checked, juce::StringArray ("2580"));
    }

    TEST_F (LockScreenTest, DigitButtonsTypeTheirDigit)
    {
        screen->setMode (Mode::enterPin);
        for (auto* text : { "2", "5", "8", "0" })
            button (text)->onClick();
        calls.runAll();
        EXPECT_EQ (checked, juce::StringArray ("2580"));
    }

    TEST_F (LockScreenTest, ModeChangeDropsAPendingCheck)
    {
        screen->setMode (Mode::choosePin);
        // The first "1357" moves the screen to confirmPin. The second schedules a check, but going
        // to secured mode drops both that check and the remembered first entry.
        type ("1357");
        calls.runAll();
        type ("1357");
        screen->setMode (Mode::secured);   // e.g. the desk locks again meanwhile
        calls.runAll();

        EXPECT_TRUE (events.isEmpty());
        // Setting confirmPin directly leaves no first entry to match, so "1357" is reported as a
        // mismatch.
        screen->setMode (Mode::confirmPin);
        type ("1357");
        calls.runAll();
        EXPECT_EQ (screen->getMessage(), "PINS DIDN'T MATCH - START OVER") << "the first entry went with secured mode";
    }

    TEST_F (LockScreenTest, PendingCheckOutlivingTheScreenDoesNothing)
    {
        int verified = 0;
        // The verifier counts its calls and returns true for any PIN.
        screen->onVerifyPin = [&verified] (const PinEntry&) { return ++verified > 0; };
        screen->setMode (Mode::enterPin);
        type ("2580");

        screen.reset();
        // The queued call still runs after the screen is destroyed, which is why runAll returns 1,
        // but it must not reach the verifier.
        EXPECT_EQ (calls.runAll(), 1);
        EXPECT_EQ (verified, 0);
    }

    struct LayoutCase
    {
        int width, height;
        juce::Rectangle<int> unlock, one, five, nine, zero, del;
    };

    class LockScreenLayoutTest : public testing::TestWithParam<LayoutCase> {};

    TEST_P (LockScreenLayoutTest, KeypadUnderTheBrandAndTitleRows)
    {
        const auto& c = GetParam();
        // The layout depends only on width and height, so it is computed without building a
        // screen.
        const auto layout = LockScreen::computeLayout (c.width, c.height);

        EXPECT_EQ (layout.unlockButton, c.unlock);
        EXPECT_EQ (layout.digitButtons[1], c.one);
        EXPECT_EQ (layout.digitButtons[5], c.five);
        EXPECT_EQ (layout.digitButtons[9], c.nine);
        EXPECT_EQ (layout.digitButtons[0], c.zero);
        EXPECT_EQ (layout.deleteButton, c.del);
    }

    // In the first case the 360-wide keypad is centred at (1600 - 360) / 2 = 620. Keys are 113
    // wide on a 123 step, and rows step by the key height plus 10: 543, 625, 707 and 789. DEL sits
    // right of 0 on the last row.
    INSTANTIATE_TEST_SUITE_P (Sizes, LockScreenLayoutTest, testing::Values (
        // Tall enough for the largest keys (72 px).
        LayoutCase { 1600, 1000, { 620, 531, 360, 64 }, { 620, 543, 113, 72 }, { 743, 625, 113, 72 },
                     { 866, 707, 113, 72 }, { 743, 789, 113, 72 }, { 866, 789, 113, 72 } },
        // The smallest window: keys at their least height (44 px).
        LayoutCase { 900, 600, { 270, 363, 360, 64 }, { 270, 375, 113, 44 }, { 393, 429, 113, 44 },
                     { 516, 483, 113, 44 }, { 393, 537, 113, 44 }, { 516, 537, 113, 44 } },
        // Narrower than the keypad's 360 px: it shrinks to the width.
        LayoutCase { 300, 1000, { 34, 531, 232, 64 }, { 34, 543, 70, 72 }, { 114, 625, 70, 72 },
                     { 194, 707, 70, 72 }, { 114, 789, 70, 72 }, { 194, 789, 70, 72 } }));

    TEST_F (LockScreenTest, PaintShowsOneFilledDotPerDigitAndTheMessage)
    {
        screen->setMode (Mode::enterPin);
        type ("11");

        const auto& palette = theme.palette();
        // The snapshot is compared pixel by pixel with the theme palette, so the check follows the
        // active theme's colours.
        auto image = screen->createComponentSnapshot (screen->getLocalBounds(), false);

        // Dots row: W = 1552, title row ends at 24 + 0.42 * 952 + 40; dots 36 px apart.
        const int dotY = 481;
        // Samples dot i on the dots row. Dots are 36 px apart and start at x = 746.
        const auto dotColour = [&] (int i) { return image.getPixelAt (746 + 36 * i, dotY); };
        EXPECT_EQ (dotColour (0), palette[PaletteRole::accent]);
        EXPECT_EQ (dotColour (1), palette[PaletteRole::accent]);
        EXPECT_EQ (dotColour (2), palette[PaletteRole::windowBackground]) << "an empty place is only outlined";

        // The message row spans the content width, 1600 - 2 * 24 = 1552, just under the dots.
        const juce::Rectangle<int> messageRow (24, 498, 1552, 26);
        const auto redPixels = [&]
        {
            int count = 0;
            for (int y = messageRow.getY(); y < messageRow.getBottom(); ++y)
                for (int x = messageRow.getX(); x < messageRow.getRight(); ++x)
                    count += image.getPixelAt (x, y) == palette[PaletteRole::red] ? 1 : 0;
            return count;
        };
        EXPECT_EQ (redPixels(), 0);

        // "11" plus "11" makes "1111", which is wrong. After the check the message is painted in
        // red and the digits are wiped, so the first dot goes back to an outline.
        type ("11");
        calls.runAll();
        image = screen->createComponentSnapshot (screen->getLocalBounds(), false);
        EXPECT_GT (redPixels(), 20) << "WRONG PIN in red under the dots";
        EXPECT_EQ (dotColour (0), palette[PaletteRole::windowBackground]);
    }
}
}
