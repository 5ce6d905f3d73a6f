#include "app/MainComponent.h"

#include "app/AuxiliaryWindow.h"
#include "phone/ChatView.h"

namespace Norvane
{

void MainComponent::chatWindowSelected()
{
    if (AuxiliaryWindow::bringToFront (chatWindow))
        return;

    // The framework's own dialog grey, which the panel's fill hides.
    chatWindow = AuxiliaryWindow::openOnScreen (juce::String::fromUTF8 ("Desk chat \xe2\x80\x94 Phone Listen"),
                                                juce::Colour (0xFFD3D3D3),
                                                std::make_unique<ChatView> (&phoneServer, theme), true, this);
}

} // namespace Norvane
