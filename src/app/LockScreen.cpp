/*
 * Draws and drives the lock screen's keypad. Digits from buttons or keys fill the entered PIN, and
 * the last digit schedules a delayed submit. Depending on the mode, the submit asks the owner's
 * onVerifyPin, stores a first choice, or compares the confirmation and hands it to onPinSet. A
 * generation counter, bumped on every change of the entry, lets a scheduled submit see that it is
 * stale. While visible, the screen listens to global focus changes and pulls keyboard focus back
 * whenever focus lands elsewhere in its own window.
 */
#include "app/LockScreen.h"

#include "app/MakerSite.h"
#include "look/BrandDrawing.h"
#include "look/Fonts.h"
#include "look/ThemeBroadcaster.h"
#include "platform/DelayedCalls.h"

namespace Norvane
{

// All buttons are added hidden, and mode starts as secured; only a later setMode call decides
// whether the keypad or the unlock button shows.
LockScreen::LockScreen (ThemeBroadcaster* themeBroadcaster)
    : theme (themeBroadcaster)
{
    const auto prepare = [this] (juce::TextButton& button)
    {
        styleButton (button);
        // Focus stays on the screen itself, which takes the digit keys.
        button.setWantsKeyboardFocus (false);
        addChildComponent (button);
    };

    for (int digit = 0; digit < 10; ++digit)
    {
        // The button text and the array index are both the digit, which resized relies on when it
        // places digitButtons[digit].
        auto* button = digitButtons.add (std::make_unique<juce::TextButton> (juce::String (digit)));
        prepare (*button);
        button->onClick = [this, digit] { digitPressed ((char) ('0' + digit)); };
    }

    prepare (deleteButton);
    deleteButton.onClick = [this] { deletePressed(); };

    prepare (unlockButton);
    unlockButton.onClick = [this] { setMode (Mode::enterPin); };

    setWantsKeyboardFocus (true);
}

// The listener is added in visibilityChanged; removing it here as well covers a screen destroyed
// while still visible.
LockScreen::~LockScreen()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void LockScreen::globalFocusChanged (juce::Component* focused)
{
    // A window that gets the system's focus back hands the keys to itself or
    // to what last had them there, which may be the desk under the screen.
    // Focus in other windows, or none, is left alone: grabbing it would take
    // the system's focus from other programs.
    if (focused != nullptr && focused != this && ! isParentOf (focused) && isShowing()
        && focused->getTopLevelComponent() == getTopLevelComponent())
        grabKeyboardFocus();
}

void LockScreen::styleButton (juce::Button& button)
{
    // The colours of the moment: the desk builds its lock screen before any
    // theme change, so the keys keep the dark table's colours.
    const auto& palette = theme->palette();
    button.setColour (juce::TextButton::buttonColourId, palette[PaletteRole::buttonFill]);
    button.setColour (juce::TextButton::textColourOffId, palette[PaletteRole::primaryText]);
    button.setColour (juce::ComboBox::outlineColourId, palette[PaletteRole::outline]);
}

juce::String LockScreen::titleFor (Mode mode)
{
    switch (mode)
    {
        case Mode::enterPin:   return "ENTER PIN";
        case Mode::choosePin:  return "SET A 4-DIGIT PIN";
        case Mode::confirmPin: return "RE-ENTER PIN TO CONFIRM";
        // secured breaks out to the title after the switch, which also serves any value outside
        // the enum.
        case Mode::secured:    break;
    }

    return "SECURED";
}

// Unlike setMode, this also forgets the first PIN, and bumping the counter cancels any submit
// already scheduled.
void LockScreen::wipeEntries() noexcept
{
    entered.clear();
    firstPin.clear();
    ++submitGeneration;
}

void LockScreen::setMode (Mode newMode)
{
    mode = newMode;
    entered.clear();
    ++submitGeneration;

    // enterPin and confirmPin keep firstPin, since the confirmation is compared against it.
    if (mode == Mode::secured || mode == Mode::choosePin)
        firstPin.clear();

    message.clear();

    // Secured shows only the unlock button, while every other mode shows the ten digits and DEL.
    const bool keypad = mode != Mode::secured;

    for (auto* button : digitButtons)
        button->setVisible (keypad);

    deleteButton.setVisible (keypad);
    unlockButton.setVisible (! keypad);

    repaint();

    if (isShowing())
        grabKeyboardFocus();
}

void LockScreen::visibilityChanged()
{
    // Once hidden, the screen stops pulling focus back, so the desk's controls can hold it again.
    if (! isVisible())
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        return;
    }

    juce::Desktop::getInstance().addFocusChangeListener (this);

    // Raises the screen above the other children of its parent, including ones added after it.
    toFront (true);

    if (isShowing())
        grabKeyboardFocus();
}

void LockScreen::mouseDown (const juce::MouseEvent&)
{
    // On a secured screen any click opens PIN entry; in the other modes a click on the background
    // does nothing.
    if (mode == Mode::secured)
        setMode (Mode::enterPin);
}

bool LockScreen::keyPressed (const juce::KeyPress& key)
{
    // The first key on a secured screen only opens PIN entry and is consumed, so it never counts
    // as a digit.
    if (mode == Mode::secured)
    {
        setMode (Mode::enterPin);
        return true;
    }

    const auto character = key.getTextCharacter();

    if (character >= '0' && character <= '9')
    {
        digitPressed ((char) character);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::backspaceKey))
    {
        // Backspace does the same as deletePressed, except that it leaves any message standing.
        keypadUsed();
        entered.removeLast();
        ++submitGeneration;
        repaint();
        return true;
    }

    // Tab would move the keyboard focus to the desk's controls underneath,
    // where Space or Return would press them through the lock.
    if (key.isKeyCode (juce::KeyPress::tabKey))
        return true;

    // Every other key goes on unhandled to the parent.
    return false;
}

void LockScreen::keypadUsed()
{
    if (onKeypadUsed != nullptr)
        onKeypadUsed();
}

void LockScreen::digitPressed (char digit)
{
    // keypadUsed fires for any digit outside secured, even one that the entry then refuses.
    if (mode != Mode::secured)
        keypadUsed();

    // A refused digit (append returns false) changes nothing else and schedules nothing.
    if (mode == Mode::secured || ! entered.append (digit))
        return;

    message.clear();
    repaint();

    if (! entered.isComplete())
        return;

    // The generation is read after the bump, so any later DEL, backspace, mode change or wipe
    // makes this submit stale.
    const auto generation = ++submitGeneration;

    // SafePointer guards against a screen deleted during the delay, and the generation check
    // guards against an entry changed meanwhile.
    DelayedCalls::get().callAfterDelay (submitDelayMs, [safeThis = SafePointer<LockScreen> (this), generation]
    {
        if (safeThis != nullptr && safeThis->submitGeneration == generation)
            safeThis->submit();
    });
}

void LockScreen::deletePressed()
{
    keypadUsed();
    entered.removeLast();
    ++submitGeneration;
    message.clear();
    repaint();
}

void LockScreen::submit()
{
    // Guards against a submit reached with an entry that is not complete.
    if (! entered.isComplete())
        return;

    switch (mode)
    {
        case Mode::enterPin:
        {
            // An unbound onVerifyPin counts as wrong. entered is cleared before onUnlocked runs,
            // so the typed digits are gone whatever the owner does next.
            const bool right = onVerifyPin != nullptr && onVerifyPin (entered);
            entered.clear();

            if (right)
            {
                if (onUnlocked != nullptr)
                    onUnlocked();

                return;
            }

            message = wrongPinMessage;
            repaint();
            return;
        }

        case Mode::choosePin:
            // The first choice is kept for the comparison, and the next complete entry is checked
            // as the confirmation.
            firstPin = entered;
            entered.clear();
            mode = Mode::confirmPin;
            message.clear();
            repaint();
            return;

        case Mode::confirmPin:
        {
            // On a mismatch, both entries are wiped and the user returns to choosePin with the
            // mismatch message shown.
            if (! entered.sameDigits (firstPin))
            {
                message = mismatchMessage;
                wipeEntries();
                mode = Mode::choosePin;
                repaint();
                return;
            }

            // A copy is taken so that both buffers can be wiped before the callbacks run; onPinSet
            // receives the copy.
            const PinEntry chosen (entered);
            wipeEntries();

            if (onPinSet != nullptr)
                onPinSet (chosen);

            if (onUnlocked != nullptr)
                onUnlocked();

            return;
        }

        case Mode::secured:
            return;
    }
}

LockScreen::Layout LockScreen::computeLayout (int width, int height) noexcept
{
    // All sizes are measured inside a 24-pixel margin on each side, and a size below 48 clamps to
    // 0.
    const int w = juce::jmax (0, width - 48);
    const int h = juce::jmax (0, height - 48);

    // Each band takes its nominal height or whatever is left, so on a short screen the later bands
    // shrink to zero. For a height of 1000: h is 952, brand 399, title 40, dots 34, message 26,
    // and top is 499.
    const int brand = juce::jmin ((int) (0.42 * h), h);
    int rest = h - brand;

    const int title = juce::jmin (40, rest);
    rest -= title;
    const int dots = juce::jmin (34, rest);
    rest -= dots;
    const int messageHeight = juce::jmin (26, rest);

    const int top = brand + title + dots + messageHeight;
    // The pad is at most 360 wide and at least 20 narrower than the inner width. For a width of
    // 1600: w is 1552, pad 360, centreX 800, and left 620.
    const int pad = juce::jmin (w - 20, 360);
    const int centreX = w / 2 + 24;
    const int left = centreX - pad / 2;

    Layout layout;
    layout.unlockButton = { left, top + 32, pad, 64 };

    // Keys are 44 to 72 pixels high. With 479 left after the dots row: (479 - 26 - 60) / 4 = 98,
    // which is limited to 72; keyWidth is (360 - 20) / 3 = 113.
    const int keyHeight = juce::jlimit (44, 72, (rest - messageHeight - 60) / 4);
    const int keyWidth = (pad - 20) / 3;
    // The unlock button and the key rows start just below the message row, at top + 32 and top +
    // 44 respectively.
    const int y0 = top + 44;

    const auto key = [&] (int column, int row) -> juce::Rectangle<int>
    {
        return { left + (keyWidth + 10) * column, y0 + (keyHeight + 10) * row, keyWidth, keyHeight };
    };

    // Digits 1 to 9 fill a 3x3 grid from the top left. Zero sits below 8 with DEL to its right, so
    // the bottom-left cell stays empty.
    for (int digit = 1; digit <= 9; ++digit)
        layout.digitButtons[(size_t) digit] = key ((digit - 1) % 3, (digit - 1) / 3);

    layout.digitButtons[0] = key (1, 3);
    layout.deleteButton = key (2, 3);
    return layout;
}

void LockScreen::resized()
{
    const auto layout = computeLayout (getWidth(), getHeight());

    unlockButton.setBounds (layout.unlockButton);
    deleteButton.setBounds (layout.deleteButton);

    for (int digit = 0; digit < 10; ++digit)
        digitButtons[digit]->setBounds (layout.digitButtons[(size_t) digit]);
}

void LockScreen::paint (juce::Graphics& g)
{
    const auto& palette = theme->palette();
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.fillAll (palette[PaletteRole::windowBackground]);

    // Uses the same band arithmetic as computeLayout, but in floats without truncation, so the
    // text and dots line up with the buttons.
    const float w = juce::jmax (0.0f, width - 48.0f);
    const float h = juce::jmax (0.0f, height - 48.0f);
    const float brand = juce::jmin (0.42f * h, h);
    float rest = h - brand;

    const float lockupWidth = juce::jmin (0.95f * w, 820.0f);
    const float lockupHeight = juce::jmin (0.6f * brand, 160.0f);
    // The lockup is centred in the brand band and is at most 820 wide and 160 high.
    drawBrandLockup (g, juce::Rectangle<float> (lockupWidth, lockupHeight).withCentre ({ w / 2.0f + 24.0f, brand / 2.0f + 24.0f }));

    const float titleHeight = juce::jmin (rest, 40.0f);
    rest -= titleHeight;
    float rowTop = 24.0f + brand;

    g.setColour (palette[PaletteRole::secondaryText]);
    g.setFont (monoFont (18.0f, "Bold"));
    g.drawText (titleFor (mode), juce::Rectangle<float> (24.0f, rowTop, w, titleHeight), juce::Justification::centred, true);
    rowTop += titleHeight;

    // The dots row exists only outside secured, so on the secured screen the message sits straight
    // under the title.
    if (mode != Mode::secured)
    {
        const float dotsHeight = juce::jmin (rest, 34.0f);
        rest -= dotsHeight;

        constexpr float dotSize = 16.0f;
        const float y = rowTop + dotsHeight / 2.0f - dotSize / 2.0f;

        for (int i = 0; i < PinEntry::maxDigits; ++i)
        {
            // Dots are 36 apart, starting 62 left of centre, so four 16-pixel dots span 124 pixels
            // centred on the keypad.
            const juce::Rectangle<float> dot (w / 2.0f + 24.0f - 62.0f + 36.0f * (float) i, y, dotSize, dotSize);

            if (entered.length() > i)
            {
                g.setColour (palette[PaletteRole::accent]);
                g.fillEllipse (dot);
            }
            else
            {
                g.setColour (palette[PaletteRole::outline]);
                g.drawEllipse (dot, 2.0f);
            }
        }

        rowTop += dotsHeight;
    }

    if (message.isNotEmpty())
    {
        g.setColour (palette[PaletteRole::red]);
        g.setFont (monoFont (14.0f, "Bold"));
        g.drawText (message, juce::Rectangle<float> (24.0f, rowTop, w, juce::jmin (rest, 26.0f)), juce::Justification::centred, true);
    }

    // The footer band is 28 high, or the whole height when that is smaller. Its text is inset by 4
    // pixels vertically and 16 horizontally and aligned right.
    const float footer = juce::jmin (height, 28.0f);
    g.setColour (palette[PaletteRole::dimText]);
    g.setFont (monoFont (12.0f, "Regular"));
    g.drawText (MakerSite::domain,
                juce::Rectangle<float> (16.0f, height - footer + 4.0f, juce::jmax (0.0f, width - 32.0f), juce::jmax (0.0f, footer - 8.0f)),
                juce::Justification::centredRight, true);
}

} // namespace Norvane
