#include "app/MainComponent.h"

#include "app/DeviceChoice.h"
#include "audio/AudioEngine.h"
#include "platform/JackServerProbe.h"
#include "platform/MessageBoxes.h"

namespace Norvane
{
namespace
{
    /** Said instead of calling into an audio server that did not answer. */
    void warnServerUnanswered (AudioServerCheck::Reply reply)
    {
        // A desk that cannot ask would otherwise call into a server that may
        // be stalled: the program that asks is named, since putting it back
        // is the cure.
        const auto text = reply == AudioServerCheck::Reply::cannotAsk
                              ? juce::String ("The audio server cannot be asked: the program ") + JackServerProbe::programName
                                    + " is missing beside the desk or cannot be started."
                              : juce::String ("The audio server is not answering.");

        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "Audio server", text);
    }
}

bool MainComponent::refreshDeviceList()
{
    return fillDeviceCombo (true);
}

bool MainComponent::fillDeviceCombo (bool rescan)
{
    // Rescanning asks every driver for its devices, so it happens only when
    // the user asks for devices (transport, CONNECT, "Choose audio device...");
    // change messages (a listen tap, a theme switch) only refill the combo.
    // A server that does not answer keeps the list as it was.
    bool rescanned = false;

    if (rescan)
    {
        if (const auto reply = audioEngine->askInputServer(); reply == AudioServerCheck::Reply::answered)
        {
            deviceNames = audioEngine->getDeviceNames();
            rescanned = true;
        }
        else
        {
            warnServerUnanswered (reply);
        }
    }

    const auto picked = deviceCombo.getText();

    deviceCombo.clear (juce::dontSendNotification);

    for (int i = 0; i < deviceNames.size(); ++i)
        if (deviceNames[i].isNotEmpty())
            deviceCombo.addItem (deviceNames[i], i + 1);

    deviceCombo.setTextWhenNoChoicesAvailable (DeviceChoice::textWhenEmpty (transport));
    deviceCombo.setTextWhenNothingSelected (DeviceChoice::textWhenNothingSelected (transport));

    // A device the user picked stays picked while it is listed; keywords only
    // choose when nothing is.
    if (picked.isNotEmpty() && deviceNames.contains (picked))
        deviceCombo.setSelectedId (deviceNames.indexOf (picked) + 1, juce::dontSendNotification);
    else if (const auto index = DeviceChoice::autoSelectIndex (deviceNames, transport); index >= 0)
        deviceCombo.setSelectedId (index + 1, juce::dontSendNotification);

    return rescanned || ! rescan;
}

void MainComponent::setTransport (int newTransport)
{
    transport = newTransport == 1 ? 1 : 0;
    danteButton.setToggleState (transport == 0, juce::dontSendNotification);
    avbButton.setToggleState (transport == 1, juce::dontSendNotification);

    // The keywords changed with the transport: let them choose afresh.
    deviceCombo.setSelectedId (0, juce::dontSendNotification);
    const bool listed = refreshDeviceList();
    saveSettings();

    // Without an answer from the server, the notice about it says enough.
    if (listed && deviceCombo.getSelectedId() == 0)
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::InfoIcon,
                                        DeviceChoice::noDeviceTitle (transport),
                                        DeviceChoice::noDeviceText (transport));
}

void MainComponent::rateComboChanged()
{
    if (rateCombo.getSelectedId() == 2)
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "96 kHz mode",
                                        DeviceChoice::ninetySixKilohertzText());
}

void MainComponent::connectAudioDevice()
{
    const auto name = deviceCombo.getText();

    if (name.isEmpty())
    {
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "No device", "Select an audio device first.");
        return;
    }

    // Opening closes the running device first: with a stalled server both
    // would hold the desk, and the running device stays as it is.
    if (const auto reply = audioEngine->askInputServer(); reply != AudioServerCheck::Reply::answered)
    {
        warnServerUnanswered (reply);
        return;
    }

    if (! audioEngine->openDevice (name))
    {
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "Connection failed",
                                        audioEngine->getStatusText());
        return;
    }

    applyDeviceChannelNames();

    if (audioEngine->activeInputChannels < 64)
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "Insufficient channels",
                                        DeviceChoice::insufficientChannelsText (audioEngine->getStatusText()));
}

void MainComponent::applyDeviceChannelNames()
{
    const auto names = audioEngine->getInputChannelNames();

    for (int channel = 0; channel < 64; ++channel)
    {
        const auto name = DeviceChoice::channelNameFor (names[channel], channel);
        nameCell (channel, name.label, name.routed, true);
    }
}

void MainComponent::chooseAudioDevice()
{
    deviceCombo.setVisible (true);
    rateCombo.setVisible (true);
    connectButton.setVisible (true);

    if (refreshDeviceList())
        deviceCombo.showPopup();
}

} // namespace Norvane
