#include "app/MainComponent.h"

#include "app/AutoLock.h"
#include "app/PhoneHooks.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"

namespace Norvane
{

MainComponent::MainComponent (AudioEngine* engine, ThemeBroadcaster* themeBroadcaster)
    : audioEngine (engine),
      theme (themeBroadcaster)
{
    setLookAndFeel (&lookAndFeel);
    lookAndFeel.setMenuPalette (theme->palette());

    theme->addChangeListener (this);
    audioEngine->addChangeListener (this);

    loadSettings();
    createChannelCells();

    addControls();
    applyThemeColours();
    refreshDeviceList();
    danteButton.setToggleState (transport == 0, juce::dontSendNotification);
    avbButton.setToggleState (transport == 1, juce::dontSendNotification);
    updateMuteButton();
    bindPhoneServerHooks (phoneServer, *audioEngine, phoneSnapshot);

    addChildComponent (lockScreen);
    addChildComponent (pressGuard);
    bindLockScreenHooks();

    // The inert target of the keys once the lock screen goes.
    setWantsKeyboardFocus (true);

    noteActivity();
    startTimer (timerPeriodMs);
    setSize (1600, 1000);

    if (hasPin())
        lockNow();
}

MainComponent::~MainComponent()
{
    reportChooser.reset();
    phoneServer.stop();

    rfSources.stopAll();
    rfSources.clear();
    cancelReceiverScans();

    theme->removeChangeListener (this);
    audioEngine->removeChangeListener (this);
    stopTimer();

    delete eventLogWindow.getComponent();
    delete rfOverviewWindow.getComponent();
    showModeOverlay.reset();
    delete phoneListenWindow.getComponent();
    delete chatWindow.getComponent();
    delete replayWindow.getComponent();
    delete rawLogWindow.getComponent();

    // Boxes held for an unlock that will not come, or whose moment after it
    // has not come yet, are never shown.
    if (MessageBoxes::get().isHolding())
        MessageBoxes::get().dropHeldBoxes();

    setLookAndFeel (nullptr);
}

void MainComponent::addControls()
{
    const auto& palette = theme->palette();

    const auto show = [this] (juce::Component& control)
    {
        // A key never presses a toolbar button: a Return typed after the PIN
        // would press the one pressed last. The desk itself takes the keys.
        if (dynamic_cast<juce::Button*> (&control) != nullptr)
            control.setWantsKeyboardFocus (false);

        addAndMakeVisible (control);
    };

    themeButton.onClick = [this] { toggleTheme(); };
    show (themeButton);

    peakHoldButton.setClickingTogglesState (true);
    peakHoldButton.setToggleState (true, juce::dontSendNotification);
    peakHoldButton.onClick = [this] { togglePeakHold(); };
    show (peakHoldButton);

    setupButton.onClick = [this] { showSetupMenu(); };
    show (setupButton);

    int mode = 0;
    for (auto* viewButton : { &gridButton, &pageButton, &soloButton })
    {
        viewButton->setClickingTogglesState (true);
        viewButton->onClick = [this, mode] { setViewMode (mode); };
        show (*viewButton);
        ++mode;
    }
    gridButton.setToggleState (true, juce::dontSendNotification);

    danteButton.setClickingTogglesState (true);
    danteButton.setToggleState (true, juce::dontSendNotification);
    danteButton.onClick = [this] { setTransport (0); };
    show (danteButton);

    avbButton.setClickingTogglesState (true);
    avbButton.onClick = [this] { setTransport (1); };
    show (avbButton);

    prevButton.onClick = [this] { previousPage(); };
    show (prevButton);
    nextButton.onClick = [this] { nextPage(); };
    show (nextButton);
    muteButton.onClick = [this] { stopListening(); };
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
    rateCombo.onChange = [this] { rateComboChanged(); };
    show (rateCombo);

    connectButton.onClick = [this] { connectAudioDevice(); };
    show (connectButton);
}

bool MainComponent::hasPin() const
{
    return AutoLock::isUsablePin (pinHash, pinSalt);
}

void MainComponent::noteActivity()
{
    lastActivityMs = Clock::get().monotonicMs();
}

void MainComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Buttons and combo boxes keep the dark colours they were given at start:
    // the light table's chip fill and text are both dark, and together they
    // would make the toolbar unreadable. Painted parts follow the theme.
    lookAndFeel.setMenuPalette (theme->palette());
    fillDeviceCombo (false);
    updateMuteButton();
    repaint();
}

} // namespace Norvane
