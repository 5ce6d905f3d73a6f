#include "app/MainComponent.h"

#include "app/AutoLock.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/Clock.h"

namespace Norvane
{

MainComponent::MainComponent (AudioEngine* engine, ThemeBroadcaster* themeBroadcaster)
    : audioEngine (engine),
      theme (themeBroadcaster)
{
    theme->addChangeListener (this);
    audioEngine->addChangeListener (this);

    addControls();

    noteActivity();
    startTimer (timerPeriodMs);
    setSize (1600, 1000);

    if (hasPin())
        lockNow();
}

MainComponent::~MainComponent()
{
    theme->removeChangeListener (this);
    audioEngine->removeChangeListener (this);
    stopTimer();
}

void MainComponent::addControls()
{
    const auto& palette = theme->palette();

    const auto show = [this] (juce::Component& control) { addAndMakeVisible (control); };

    show (themeButton);

    peakHoldButton.setClickingTogglesState (true);
    peakHoldButton.setToggleState (true, juce::dontSendNotification);
    show (peakHoldButton);

    show (setupButton);

    for (auto* viewButton : { &gridButton, &pageButton, &soloButton })
    {
        viewButton->setClickingTogglesState (true);
        show (*viewButton);
    }
    gridButton.setToggleState (true, juce::dontSendNotification);

    for (auto* transportButton : { &danteButton, &avbButton })
    {
        transportButton->setClickingTogglesState (true);
        show (*transportButton);
    }
    danteButton.setToggleState (true, juce::dontSendNotification);

    show (prevButton);
    show (nextButton);
    show (muteButton);

    deviceCombo.setTextWhenNothingSelected (juce::String::fromUTF8 ("Select audio device\xe2\x80\xa6"));
    deviceCombo.setColour (juce::ComboBox::backgroundColourId, palette[PaletteRole::buttonFill]);
    deviceCombo.setColour (juce::ComboBox::textColourId, palette[PaletteRole::primaryText]);
    show (deviceCombo);

    rateCombo.addItem ("48 kHz", 1);
    rateCombo.addItem ("96 kHz", 2);
    rateCombo.setSelectedId (1, juce::dontSendNotification);
    rateCombo.setColour (juce::ComboBox::backgroundColourId, palette[PaletteRole::chipFill]);
    rateCombo.setColour (juce::ComboBox::textColourId, palette[PaletteRole::primaryText]);
    show (rateCombo);

    show (connectButton);

    danteButton.setToggleState (transport == 0, juce::dontSendNotification);
    avbButton.setToggleState (transport == 1, juce::dontSendNotification);
}

bool MainComponent::hasPin() const
{
    return AutoLock::isUsablePin (pinHash, pinSalt);
}

void MainComponent::noteActivity()
{
    lastActivityMs = Clock::get().monotonicMs();
}

void MainComponent::lockNow()
{
    locked = true;
    repaint();
}

void MainComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (theme->palette()[PaletteRole::windowBackground]);
}

void MainComponent::resized() {}

} // namespace Norvane
