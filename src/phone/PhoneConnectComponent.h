#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "phone/LanAddresses.h"

namespace Norvane
{

/** "norvanelisten://connect?host=" + address + "&port=" + port + "&code=" +
    code: the link the companion app reads from the QR code. Nothing needs
    escaping: the parts are a dotted address, digits and the code. */
juce::String buildConnectUrl (const juce::String& address, int port, const juce::String& code);

/** The line for typing the connection in by hand. */
juce::String manualEntryText (const juce::String& address, int port, const juce::String& code);

/** The "Phone Listen" window's panel: the QR code of the connect link, the
    network, address, port and pairing code, and a button that steps through
    the local networks when there is more than one. It shows what it was
    given when built; it paints with fixed colours, not with the theme.
    Message thread only. */
class PhoneConnectComponent final : public juce::Component
{
public:
    static constexpr juce::uint32 backgroundArgb = 0xFF0A121F;

    /** An empty address list becomes the single entry 127.0.0.1. */
    PhoneConnectComponent (juce::Array<AddressEntry>&& addresses, int port, const juce::String& pairingCode);
    ~PhoneConnectComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Recomputes the link, the QR image and the button text for the entry
        shown, and repaints. */
    void rebuild();

    /** The button's action: the next network, after the last the first. */
    void onSwitchNetwork();

    int getSelectedIndex() const noexcept { return selectedIndex; }
    const AddressEntry& getSelectedEntry() const { return addresses.getReference (selectedIndex); }
    int getNumEntries() const noexcept { return addresses.size(); }
    juce::String getConnectUrl() const { return connectUrl; }
    const juce::Image& getQrImage() const noexcept { return qrImage; }
    juce::TextButton& getSwitchButton() noexcept { return switchButton; }
    juce::String getPairingCode() const { return pairingCode; }

private:
    juce::Array<AddressEntry> addresses;
    int selectedIndex = 0;
    juce::String pairingCode;
    int port = 0;
    juce::Image qrImage;
    juce::TextButton switchButton;
    juce::String connectUrl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhoneConnectComponent)
};

} // namespace Norvane
