#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DeskLayout.h"
#include "app/LockScreen.h"
#include "audio/AudioQcDetector.h"
#include "audio/QcEvent.h"
#include "phone/PhoneListenServer.h"
#include "phone/PhoneSnapshot.h"
#include "rf/RfSourceSet.h"
#include "app/PressPairDetector.h"
#include "grid/ChannelCell.h"
#include "grid/KeptDrawing.h"
#include "look/DeskLookAndFeel.h"
#include "look/ThemePalette.h"

namespace Norvane
{

class AudioEngine;
class ThemeBroadcaster;

/** The desk: the one component that fills the main window and owns everything
    the desk shows or runs. Its 66 ms timer is the desk's main loop.

    Its methods are spread over several files by concern:
      MainComponent.cpp         construction, destruction, change messages
      MainComponentTimer.cpp    the main loop step
      MainComponentMouse.cpp    presses on the desk surface, listen and solo
      MainComponentPaint.cpp    header, toolbar strip and footer
      MainComponentLayout.cpp   placing the controls and the grid, button colours
      MainComponentToolbar.cpp  theme, peak hold, view modes, paging, MUTE
      MainComponentSettings.cpp settings.json
      MainComponentDevices.cpp  device list, transport, rate, CONNECT, channel names
      MainComponentSetupMenu.cpp the SETUP menu and its small commands
      MainComponentAudioQc.cpp  the audio QC detector and the event log window
      MainComponentPhone.cpp    Phone Listen: server hooks, snapshot, start and stop
      MainComponentCells.cpp    the channel cells, their hooks and listening flags
      MainComponentLock.cpp     the lock screen, the PIN and auto-lock periods
*/
class MainComponent final : public juce::Component,
                            private juce::ChangeListener,
                            private juce::Timer
{
public:
    MainComponent (AudioEngine* engine, ThemeBroadcaster* themeBroadcaster);
    ~MainComponent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Counts as user activity for the auto-lock. */
    void noteActivity();

    /** A cell's tap: heard on the headphones. Channels of 64 or more are ignored. */
    void listenToChannel (int channel);

    /** A cell's solo request: the solo view of that channel. */
    void soloChannel (int channel);

    // Toolbar commands
    void toggleTheme();
    void togglePeakHold();
    void setViewMode (int mode);
    void previousPage();
    void nextPage();
    void stopListening();

    /** Deletes the channel cells and makes the 64 anew, with their hooks,
        prep states and colours. */
    void createChannelCells();

    /** The cell of a channel 0..63; null for any other channel. */
    ChannelCell* getCell (int channel) const noexcept;

    /** The rectangle the channel cells share. */
    juce::Rectangle<int> getGridArea() const;

    // device selection
    void refreshDeviceList();
    void setTransport (int newTransport);
    void rateComboChanged();
    void connectAudioDevice();
    void applyDeviceChannelNames();
    void chooseAudioDevice();

    // SETUP menu and its commands
    juce::PopupMenu buildSetupMenu();
    void showSetupMenu();
    void setMeterStyle (int style);
    void setDemoMode (bool on);
    void showAboutBox();
    void visitWebsite();
    void addDemoReceiver();
    void disconnectAllReceivers();

    // Phone Listen
    void togglePhoneListen (bool wasRunning);
    void updatePhoneSnapshot();
    PhoneListenServer& getPhoneServer() noexcept { return phoneServer; }

    // audio QC
    void checkAudioEvents();
    void showEventLogWindow();
    void eventLogClearRequested();
    const std::vector<QcEvent>& getQcEvents() const noexcept { return qcEvents; }

    // settings.json
    juce::File getSettingsFile() const;
    void loadSettings();
    void saveSettings();

    // lock and PIN
    /** Locks the desk at once; only the stored PIN takes the lock away. */
    void lockNow();

    /** Locks the desk on the screen that chooses a new PIN; it unlocks once
        the new PIN has been typed twice alike. */
    void showSetPin();

    void unlock();
    bool verifyPin (const PinEntry& pin) const;
    void setPin (const PinEntry& pin);
    void removePin();
    void setAutoLock (int minutes);

    bool isLocked() const noexcept { return locked; }
    LockScreen& getLockScreen() noexcept { return lockScreen; }

    int getViewMode() const noexcept { return viewMode; }
    int getPageOrSoloIndex() const noexcept { return pageOrSoloIndex; }

    static constexpr int timerPeriodMs = 66;
    static constexpr int backgroundDoublePressGapMs = 300;
    static constexpr int headerBandHeight = 60;

    /** One step of the main loop, as the timer runs it; tests call it to step
        the desk without waiting. */
    void runMainLoopStep();

private:
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void addControls();
    bool hasPin() const;

    void drawHeader (juce::Graphics& g, juce::Rectangle<int> area);
    void drawFooter (juce::Graphics& g, juce::Rectangle<int> area);
    void drawToolbarStrip (juce::Graphics& g, juce::Rectangle<int> area);
    void layoutGrid (juce::Rectangle<int> gridArea);
    static void applyButtonColours (const ThemePalette& palette, juce::TextButton& button);
    void applyThemeColours();
    void updateMuteButton();
    void repaintFooterWhenTheSecondChanges();
    void fillDeviceCombo (bool rescan);
    void bindLockScreenHooks();
    void raiseLockScreen (LockScreen::Mode mode);
    void setQcSwitch (bool& qcSwitch, bool on);
    void setCrackleSensitivity (int sensitivity);
    void setPeakHoldPermanent (bool permanent);

    // What the desk needs of its channel cells.
    juce::String cellLabel (int channel) const;
    void flashCell (int channel, juce::Colour colour);
    void nameCell (int channel, const juce::String& label, bool routed, bool keepCustomLabel);

    void cellPrepChanged (int channel, int newPrep);
    void cellColourChanged (int channel, juce::uint32 argb);

    /** Lights the listening highlight of the cell that the headphones play and
        of no other; every change of the listen channel ends here. */
    void updateListeningFlags();

    // Declared first so that it outlives every child that draws with it.
    DeskLookAndFeel lookAndFeel;

    // links
    AudioEngine* audioEngine;
    ThemeBroadcaster* theme;

    // view
    int viewMode = 0;
    int transport = 0;
    int pageOrSoloIndex = 0;
    bool peakHold = true;

    // grid, index = channel
    juce::OwnedArray<ChannelCell> cells;

    // controls
    juce::TextButton themeButton { "DARK" };
    juce::TextButton peakHoldButton { "PEAK HOLD" };
    juce::TextButton setupButton { "SETUP" };
    juce::TextButton gridButton { "64 CH" };
    juce::TextButton pageButton { "8 CH" };
    juce::TextButton soloButton { "SOLO" };
    juce::TextButton prevButton { "<" };
    juce::TextButton nextButton { ">" };
    juce::TextButton muteButton { "MUTE" };
    juce::TextButton danteButton { "DANTE" };
    juce::TextButton avbButton { "AVB" };
    juce::ComboBox deviceCombo;
    juce::ComboBox rateCombo;
    juce::TextButton connectButton { "CONNECT" };

    // audio QC
    std::vector<QcEvent> qcEvents;
    AudioQcDetector audioQcDetector;
    bool qcLogging = true, qcVisual = true, qcAudible = true;

    // dialogs
    juce::Component::SafePointer<juce::DialogWindow> eventLogWindow;

    // device selection: the names the engine listed at the last scan
    juce::StringArray deviceNames;

    // lock: the screen is added after the controls, so it covers them
    LockScreen lockScreen { theme };
    bool locked = false;
    juce::String pinHash, pinSalt;
    int autoLockMinutes = 0;
    juce::int64 lastActivityMs = 0;   // monotonic

    // phone: the snapshot is declared first, so it outlives the server's threads
    PhoneSnapshot phoneSnapshot;
    PhoneListenServer phoneServer { PhoneListenServer::defaultPort };

    // receivers
    RfSourceSet rfSources;

    // channel settings
    std::array<int, 64> prep {};
    std::array<juce::uint32, 64> colours {};

    // mouse
    PressPairDetector backgroundPresses { backgroundDoublePressGapMs };

    // main loop counters: ticks with a running device
    juce::uint32 deviceTickCount = 0;

    // the second the footer clock showed last
    juce::int64 footerSecondShown = -1;
    KeptDrawing keptHeader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace Norvane
