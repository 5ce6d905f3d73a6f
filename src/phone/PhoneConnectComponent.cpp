/*
 * Builds and paints the phone-connect panel. The constructor stores the address list, port and
 * code, then calls rebuild, which derives the connect URL and its QR image for the selected entry.
 * The switch button moves the selection and rebuilds. paint asks ConnectPanelLayout where each row
 * goes for the current QR size, then draws the text, the white frame and the image in fixed
 * colours.
 */
#include "phone/PhoneConnectComponent.h"

#include "phone/ConnectPanelLayout.h"
#include "phone/QrImage.h"

namespace Norvane
{
namespace
{
    const juce::Colour cream { 0xFFF5EDD8 };
    const juce::Colour sky { 0xFF7AB7E6 };
    const juce::Colour slate { 0xFF8A96A8 };

    void drawRowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> row,
                      float height, bool bold, juce::Colour colour)
    {
        // Rows the layout squeezed to no height are skipped.
        if (row.isEmpty())
            return;

        g.setColour (colour);
        g.setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
        // true shortens text too wide for its row with an ellipsis.
        g.drawText (text, row, juce::Justification::centred, true);
    }
}

juce::String buildConnectUrl (const juce::String& address, int port, const juce::String& code)
{
    return "norvanelisten://connect?host=" + address + "&port=" + juce::String (port) + "&code=" + code;
}

juce::String manualEntryText (const juce::String& address, int port, const juce::String& code)
{
    return "IP " + address + "    Port " + juce::String (port) + "    Code " + code;
}

PhoneConnectComponent::PhoneConnectComponent (juce::Array<AddressEntry>&& addressList, int portToShow, const juce::String& code)
    : addresses (std::move (addressList)),
      pairingCode (code),
      port (portToShow)
{
    // Without a usable network the phone can still be on this machine.
    if (addresses.isEmpty())
        addresses.add ({ "127.0.0.1", "net", "127.0.0.1" });

    switchButton.setButtonText ("Switch network");
    addAndMakeVisible (switchButton);
    switchButton.onClick = [this] { onSwitchNetwork(); };
    // Shown only with two or more entries; with one there is nothing to switch to.
    switchButton.setVisible (addresses.size() >= 2);

    setSize (460, 620);
    rebuild();
}

PhoneConnectComponent::~PhoneConnectComponent() = default;

void PhoneConnectComponent::rebuild()
{
    const auto& entry = getSelectedEntry();
    connectUrl = buildConnectUrl (entry.address, port, pairingCode);
    // Made here and not in paint, so repaints reuse the image until the entry changes.
    qrImage = makeQrImage (connectUrl, juce::Colour (backgroundArgb));
    switchButton.setButtonText ("Switch network  (" + entry.label + ")");
    repaint();
}

void PhoneConnectComponent::onSwitchNetwork()
{
    // The list is never empty after the constructor, so the modulo is safe from zero; with 3
    // entries, index 2 wraps to 0.
    selectedIndex = (selectedIndex + 1) % addresses.size();
    rebuild();
}

void PhoneConnectComponent::resized()
{
    // The button's place depends on neither the image nor the extra row, so an empty size and
    // false are enough.
    switchButton.setBounds (ConnectPanelLayout::compute (getLocalBounds(), {}, false).button);
}

void PhoneConnectComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundArgb));

    const auto& entry = getSelectedEntry();
    // An invalid image has empty bounds, which leaves the code row as just the 24-pixel frame.
    const auto layout = ConnectPanelLayout::compute (getLocalBounds(), qrImage.getBounds(), addresses.size() >= 2);

    drawRowText (g, "Listen on your phone", layout.title, 22.0f, true, cream);
    drawRowText (g, "Scan with the Norvane Listen app", layout.subtitle, 13.0f, false, sky);

    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (layout.codeFrame.toFloat(), 10.0f);

    // The white frame is painted even when there is no image to put in it.
    if (qrImage.isValid())
        g.drawImageAt (qrImage, layout.image.getX(), layout.image.getY());

    drawRowText (g, "Network: " + entry.label, layout.network, 12.0f, true, sky);
    drawRowText (g, "Or enter manually in the app:", layout.hint, 12.0f, false, slate);
    drawRowText (g, manualEntryText (entry.address, port, pairingCode), layout.manual, 15.0f, true, cream);

    // Matches the row the layout reserves only for two or more networks.
    if (addresses.size() >= 2)
        drawRowText (g, "Phone on a different network? Tap Switch network below.", layout.otherNetwork, 11.0f, false, slate);
}

} // namespace Norvane
