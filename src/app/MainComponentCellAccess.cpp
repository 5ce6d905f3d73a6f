#include "app/MainComponent.h"

namespace Norvane
{

juce::String MainComponent::cellLabel (int) const
{
    return {};
}

void MainComponent::flashCell (int, juce::Colour) {}

void MainComponent::nameCell (int, const juce::String&, bool, bool) {}

} // namespace Norvane
