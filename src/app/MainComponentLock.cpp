#include "app/MainComponent.h"

#include "app/App.h"
#include "app/PinHash.h"
#include "platform/MessageBoxes.h"

namespace Norvane
{

void MainComponent::bindLockScreenHooks()
{
    // The screen is a member: it never outlives the desk, so these may hold `this`.
    lockScreen.onVerifyPin = [this] (const PinEntry& pin) { return verifyPin (pin); };
    lockScreen.onPinSet = [this] (const PinEntry& pin) { setPin (pin); };
    lockScreen.onUnlocked = [this] { unlock(); };
}

void MainComponent::raiseLockScreen (LockScreen::Mode mode)
{
    // A menu left open would otherwise go on offering the desk's commands
    // over the lock.
    juce::PopupMenu::dismissAllActiveMenus();

    locked = true;
    lockScreen.setMode (mode);
    lockScreen.setVisible (true);
    lockScreen.toFront (true);
}

void MainComponent::lockNow()
{
    raiseLockScreen (LockScreen::Mode::secured);
}

void MainComponent::showSetPin()
{
    raiseLockScreen (LockScreen::Mode::choosePin);
}

void MainComponent::unlock()
{
    locked = false;
    lockScreen.setVisible (false);
    noteActivity();
    repaint();
    showScanResultsHeldWhileLocked();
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

    pinSalt = salt;
    pinHash = PinHash::hashPin (pinSalt, pin);
    saveSettings();
}

void MainComponent::removePin()
{
    pinHash.clear();
    pinSalt.clear();
    autoLockMinutes = 0;
    saveSettings();
}

void MainComponent::setAutoLock (int minutes)
{
    autoLockMinutes = minutes;
    saveSettings();
    noteActivity();
}

} // namespace Norvane
