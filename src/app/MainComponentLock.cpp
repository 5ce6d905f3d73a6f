#include "app/MainComponent.h"

#include "app/App.h"
#include "app/PinHash.h"
#include "audio/ReplayView.h"
#include "platform/DelayedCalls.h"
#include "platform/MessageBoxes.h"

namespace Norvane
{

void MainComponent::bindLockScreenHooks()
{
    // The screen is a member: it never outlives the desk, so these may hold `this`.
    lockScreen.onVerifyPin = [this] (const PinEntry& pin) { return verifyPin (pin); };
    lockScreen.onPinSet = [this] (const PinEntry& pin) { setPin (pin); };
    lockScreen.onUnlocked = [this] { unlock(); };

    // Someone at the keypad choosing a PIN is using the desk; the one
    // typing to unlock it is not yet.
    lockScreen.onKeypadUsed = [this]
    {
        if (lockScreen.isChoosingPin())
            noteActivity();
    };
}

void MainComponent::raiseLockScreen (LockScreen::Mode mode)
{
    // A menu left open would otherwise go on offering the desk's commands
    // over the lock.
    juce::PopupMenu::dismissAllActiveMenus();

    if (! locked)
        holdDeskWhileLocked();

    locked = true;
    lockScreen.setMode (mode);
    lockScreen.setVisible (true);

    // With the desk's other windows gone, its own must be the one that takes
    // the keys; an unshown window stays unshown.
    if (auto* top = getTopLevelComponent(); top != nullptr && top->isOnDesktop() && top->isVisible())
        top->toFront (true);

    lockScreen.toFront (true);
}

void MainComponent::holdDeskWhileLocked()
{
    // Every window and box of the desk would cover the keypad and work
    // around the lock. Notices and questions wait for the PIN; the windows
    // hide and come back where they were; any other modal box (an input or
    // save dialog) ends as cancelled.
    MessageBoxes::get().holdBoxes();
    hideModalBoxes();
    closeSaveDialogs();
    windowHold.emplace (this, keysAfterUnlockMs);
}

void MainComponent::hideModalBoxes()
{
    // Hidden rather than ended: a hidden box is cancelled and stays out of
    // sight also where its owner keeps it alive (a save dialog's chooser).
    auto& modal = *juce::ModalComponentManager::getInstance();
    juce::Array<juce::Component::SafePointer<juce::Component>> boxes;

    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        boxes.add (modal.getModalComponent (i));

    for (auto& box : boxes)
        if (box != nullptr)
            box->setVisible (false);
}

void MainComponent::closeSaveDialogs()
{
    // A platform dialog runs in a process of its own, out of reach of the
    // modal boxes above: its owner ends it.
    reportChooser.reset();

    if (auto* window = replayWindow.getComponent())
        if (auto* view = dynamic_cast<ReplayView*> (window->getContentComponent()))
            view->closeSaveDialog();
}

void MainComponent::releaseDeskAfterUnlock()
{
    // The windows come back where they were, and the keys stay with the desk
    // itself, where a Return or Escape typed out of habit after the PIN acts
    // on nothing. A tap on the keypad once too often lands on what lay under
    // it: presses on the desk and its windows act on nothing for as long.
    pressGuard.guardFor (keysAfterUnlockMs);
    windowHold.reset();
    grabKeyboardFocus();

    // Boxes would take those keys as their answer: they wait a moment more,
    // and for the next unlock should the desk lock again meanwhile.
    DelayedCalls::get().callAfterDelay (keysAfterUnlockMs, [safeThis = SafePointer<MainComponent> (this), unlocking = ++unlockCount]
    {
        if (safeThis == nullptr || safeThis->locked || safeThis->unlockCount != unlocking)
            return;

        MessageBoxes::get().showHeldBoxes();
        safeThis->showScanResultsHeldWhileLocked();
    });
}

void MainComponent::lockNow()
{
    raiseLockScreen (LockScreen::Mode::secured);
}

void MainComponent::showSetPin()
{
    noteActivity();
    raiseLockScreen (LockScreen::Mode::choosePin);
}

void MainComponent::unlock()
{
    locked = false;
    lockScreen.setVisible (false);
    noteActivity();
    repaint();
    releaseDeskAfterUnlock();
}

bool MainComponent::verifyPin (const PinEntry& pin) const
{
    return PinHash::checkPin (pinHash, pinSalt, pin);
}

void MainComponent::setPin (const PinEntry& pin)
{
    const auto salt = PinHash::makeSalt();

    if (salt.isEmpty())
    {
        // Without a random salt no PIN is stored: the desk keeps what it had
        // and says so, rather than unlock as if the new PIN were in place.
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, App::applicationName,
                                        "The PIN could not be set: the system gave no random data.");
        return;
    }

    // Not stored, the new PIN still holds until the desk closes; the next
    // start would come up unlocked, and the engineer must know that.
    pinSalt = salt;
    pinHash = PinHash::hashPin (pinSalt, pin);
    saveSettings ("The PIN could not be stored: it holds until the desk is closed, "
                  "and the desk will not ask for it at the next start.");
}

void MainComponent::removePin()
{
    pinHash.clear();
    pinSalt.clear();
    autoLockMinutes = 0;
    saveSettings ("The PIN could not be removed from the stored settings: "
                  "the desk will ask for it at the next start.");
}

void MainComponent::setAutoLock (int minutes)
{
    autoLockMinutes = minutes;
    saveSettings();
    noteActivity();
}

} // namespace Norvane
