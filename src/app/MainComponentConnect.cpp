/*
 * Shows this machine's addresses with the phone server's port and pairing code in a single window,
 * and rebuilds that panel when asked.
 */
#include "app/MainComponent.h"

#include "app/AuxiliaryWindow.h"
#include "phone/LocalAddresses.h"
#include "phone/PhoneConnectComponent.h"

namespace Norvane
{

std::unique_ptr<juce::Component> MainComponent::makePhoneConnectPanel()
{
    return std::make_unique<PhoneConnectComponent> (LocalAddresses::get().list(),
                                                    phoneServer.getPort(),
                                                    phoneServer.getPairingCode());
}

void MainComponent::showPhoneListenWindow()
{
    if (AuxiliaryWindow::bringToFront (phoneListenWindow))
        return;

    phoneListenWindow = AuxiliaryWindow::openOnScreen ("Phone Listen", juce::Colour (PhoneConnectComponent::backgroundArgb),
                                                       makePhoneConnectPanel(), false, this);
}

void MainComponent::refreshPhoneListenWindow()
{
    // Does nothing while the window is closed; otherwise the window takes ownership of a freshly
    // built panel, replacing the old one, and resizes to fit it.
    if (auto* window = phoneListenWindow.getComponent())
        window->setContentOwned (makePhoneConnectPanel().release(), true);
}

} // namespace Norvane
