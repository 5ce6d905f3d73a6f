#include "app/MainComponent.h"

namespace Norvane
{

juce::String MainComponent::cellLabel (int channel) const
{
    if (auto* cell = getCell (channel))
        return cell->label;

    return {};
}

void MainComponent::flashCell (int channel, juce::Colour colour)
{
    if (auto* cell = getCell (channel))
        cell->flash (colour);
}

void MainComponent::nameCell (int channel, const juce::String& label, bool routed, bool keepCustomLabel)
{
    auto* cell = getCell (channel);

    // Names the user typed (or a preset gave) win over names a device offers.
    if (cell == nullptr || (keepCustomLabel && cell->customLabel))
        return;

    cell->nameIsRouted = routed;
    cell->label = label;
    cell->repaint();
}

} // namespace Norvane
