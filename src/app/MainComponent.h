#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "app/AuxiliaryWindow.h"
#include "app/DeskLayout.h"
#include "app/LockScreen.h"
#include "app/PressGuard.h"
#include "app/UpdateChecks.h"
#include "audio/AudioQcDetector.h"
#include "audio/QcEvent.h"
#include "phone/PhoneListenServer.h"
#include "phone/PhoneSnapshot.h"
#include "rf/RfOverviewComponent.h"
#include "rf/RfPoll.h"
#include "rf/RfRow.h"
#include "rf/RfSessionStats.h"
#include "rf/ReceiverScan.h"
#include "rf/RfSourceSet.h"
#include "app/PressPairDetector.h"
#include "grid/ChannelCell.h"
#include "grid/KeptDrawing.h"
#include "look/DeskLookAndFeel.h"
#include "look/ThemePalette.h"
#include "platform/FileSaveDialog.h"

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
      MainComponentConnect.cpp  the "Phone Listen" connect window
      MainComponentChat.cpp     the chat and paging window
      MainComponentCells.cpp    the channel cells, their hooks and listening flags
      MainComponentLock.cpp     the lock screen, the PIN and auto-lock periods
      MainComponentRf.cpp       the receiver poll, RF events, the RF overview and Show Mode
      MainComponentShowReport.cpp the HTML show report
      MainComponentPresets.cpp  meter presets: presets.json, the Presets submenu
      MainComponentUpdate.cpp   the update check and its boxes
      MainComponentReplay.cpp   instant replay: the cells' requests and the replay window
      MainComponentReceivers.cpp adding receivers by address or scan, the raw receiver log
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
    /** Rescans the devices and refills the combo; false when the audio server
        did not answer (the list stays as it was, and a notice says so). */
    bool refreshDeviceList();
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

    // adding receivers and their raw log
    void startReceiverScan();
    void showScanResults (const juce::Array<DiscoveredReceiver>& finds);
    void onScanResultChosen (const juce::Array<DiscoveredReceiver>& finds, int addAllItemId, int chosenId);
    void showAddShureDialog (const juce::String& ip);
    void showAddSennheiserDialog();
    void onAddShureResult (int result, const juce::AlertWindow& dialog);
    void onAddSennheiserResult (int result, const juce::AlertWindow& dialog);
    void showRawReceiverLog();
    /** The Axient control port that scans probe and new Axient clients use
        (2202); tests and the screenshot harness point it at their fakes. */
    void setAxientPort (int port) noexcept { axientPort = port; }
    RfSourceSet& getReceivers() noexcept { return rfSources; }

    // Phone Listen
    void togglePhoneListen (bool wasRunning);
    void updatePhoneSnapshot();
    PhoneListenServer& getPhoneServer() noexcept { return phoneServer; }
    void showPhoneListenWindow();
    void chatWindowSelected();
    juce::DialogWindow* getPhoneListenWindow() const noexcept { return phoneListenWindow.getComponent(); }
    juce::DialogWindow* getChatWindow() const noexcept { return chatWindow.getComponent(); }

    // audio QC
    void checkAudioEvents();
    void showEventLogWindow();
    void eventLogClearRequested();
    juce::DialogWindow* getEventLogWindow() const noexcept { return eventLogWindow.getComponent(); }
    const std::vector<QcEvent>& getQcEvents() const noexcept { return qcEvents; }

    // instant replay
    /** Opens the replay window of a channel, closing any other one. */
    void showReplayWindow (int channel);
    /** A cell's replay command: 0 stop, 1 start (and open), 2 open. */
    void handleReplayRequest (int channel, int action);
    juce::DialogWindow* getReplayWindow() const noexcept { return replayWindow.getComponent(); }

    // settings.json
    juce::File getSettingsFile() const;

    /** Reads settings.json once, at construction. A file there that cannot be
        read, is too large or holds no settings leaves the defaults, is said
        in a notice, and is kept aside before the first save. */
    void loadSettings();

    /** Writes settings.json whole from the desk. A failure is said: with
        failureText when given, every time; else once per run of failures
        (a save that works ends the run). Returns whether it was stored. */
    bool saveSettings (const juce::String& failureText = {});

    // receiver poll, RF overview and Show Mode
    /** One pass of the receiver poll: telemetry to the cells, the session
        statistics, and RF events into the QC log. The timer runs it about
        once a second while receivers exist. */
    void updateRfTelemetry();

    /** The overview's rows: every channel with fresh telemetry, in grid order. */
    std::vector<RfRow> collectRfRows() const;

    void showRfOverviewWindow();

    /** Show Mode on (an overlay over the whole desk) or off. */
    void toggleShowMode();

    RfOverviewComponent* getShowModeOverlay() const noexcept { return showModeOverlay.get(); }
    juce::DialogWindow* getRfOverviewWindow() const noexcept { return rfOverviewWindow.getComponent(); }

    /** The RF statistics of the whole run, index = grid channel. */
    const std::array<RfSessionStats, RfPoll::numChannels>& getRfStats() const noexcept { return rfStats; }

    /** The receivers the desk reads. */
    RfSourceSet& getRfSources() noexcept { return rfSources; }

    // show report
    /** Builds the report from the run so far and asks where to save it. */
    void exportShowReport();

    /** Writes the report and opens it in the default application; a failed
        write keeps any earlier file, opens nothing and says so. An empty
        target (the dialog was cancelled) does nothing. */
    void writeShowReport (const juce::String& document, const juce::File& target);
    // meter presets (presets.json beside settings.json)
    juce::File getPresetsFile() const;

    /** presets.json as read: its list, empty when the file holds none, and
        whether a file is there that holds no list (malformed, too large). */
    struct StoredPresets
    {
        juce::var list;
        bool fileHoldsNoList = false;
    };

    StoredPresets readPresets() const;
    juce::var loadPresets() const;

    /** Replaces presets.json with the list, keeping a file that held no list
        aside first; warns when the list could not be stored. */
    void savePresets (const StoredPresets& presets);
    void savePreset (const juce::String& name);
    void deletePreset (const juce::String& name);
    void applyPreset (const juce::var& preset);
    void addPresetsSubmenu (juce::PopupMenu& menu);
    void showSavePresetDialog();

    /** The name dialog's outcome: result 1 (Save) with the text entered. */
    void savePresetDialogFinished (int result, const juce::String& enteredName);

    // update check
    void checkForUpdatesSelected();
    void showUpdateOutcome (const UpdateCheck::Outcome& outcome);
    void reportUpdateServerUnreachable();
    void reportUpToDate (const juce::String& installedVersion);
    void showUpdateAvailable (const UpdateInfo& info);
    static void openDownloadPage (bool yes, const juce::String& url);
    int getNumUpdateChecksRunning() const;

    // lock and PIN
    /** Locks the desk at once; only the stored PIN takes the lock away. */
    void lockNow();

    /** Locks the desk on the screen that chooses a new PIN; it unlocks once
        the new PIN has been typed twice alike. Left idle there for the
        auto-lock period with a PIN stored, the stored PIN's lock takes its
        place and the new PIN is dropped. */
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

    /** How long after an unlock the boxes held for it wait, and presses on
        the desk and its windows act on nothing, so that a key typed or a key
        tapped once more out of habit after the PIN never answers a box,
        changes the channel heard or presses a button. */
    static constexpr int keysAfterUnlockMs = 1000;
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
    bool fillDeviceCombo (bool rescan);
    void bindLockScreenHooks();
    void raiseLockScreen (LockScreen::Mode mode);
    void holdDeskWhileLocked();
    static void hideModalBoxes();
    void closeSaveDialogs();
    void releaseDeskAfterUnlock();
    void setQcSwitch (bool& qcSwitch, bool on);
    void setCrackleSensitivity (int sensitivity);
    void setPeakHoldPermanent (bool permanent);
    std::unique_ptr<juce::Component> makePhoneConnectPanel();
    void refreshPhoneListenWindow();

    // What the desk needs of its channel cells.
    juce::String cellLabel (int channel) const;
    void flashCell (int channel, juce::Colour colour);
    void nameCell (int channel, const juce::String& label, bool routed, bool keepCustomLabel);

    void cellPrepChanged (int channel, int newPrep);
    void cellColourChanged (int channel, juce::uint32 argb);

    /** Lights the listening highlight of the cell that the headphones play and
        of no other; every change of the listen channel ends here. */
    void updateListeningFlags();

    /** Files a QC event as the desk's switches say: logged, flashed (palette
        index -1: no flash); returns whether it asks for the alert beep. */
    bool reportQcEvent (juce::int64 nowMs, int channel, int type, int flashPaletteIndex, bool wantsBeep);

    /** The timer's receiver step: a poll every 15th tick with receivers. */
    void stepReceiverPoll();
    std::function<std::vector<RfRow>()> makeRfRowsProvider();
    void showModeCloseRequested (juce::Component* overlay);
    void removeShowModeOverlay();
    void cancelReceiverScans();
    void showScanResultsHeldWhileLocked();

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
    juce::Component::SafePointer<juce::DialogWindow> phoneListenWindow;
    juce::Component::SafePointer<juce::DialogWindow> chatWindow;
    juce::Component::SafePointer<juce::DialogWindow> replayWindow;
    std::unique_ptr<FileSaveDialog::Chooser> reportChooser;

    // device selection: the names the engine listed at the last scan
    juce::StringArray deviceNames;

    // lock: the screen is added after the controls, so it covers them
    LockScreen lockScreen { theme };
    bool locked = false;
    juce::String pinHash, pinSalt;
    int autoLockMinutes = 0;
    juce::int64 lastActivityMs = 0;   // monotonic
    std::optional<AuxiliaryWindow::ScopedHold> windowHold;   // while locked
    juce::uint32 unlockCount = 0;
    PressGuard pressGuard;   // over the desk for a moment after the unlock

    // phone: the snapshot is declared first, so it outlives the server's threads
    PhoneSnapshot phoneSnapshot;
    PhoneListenServer phoneServer { PhoneListenServer::defaultPort };

    // receivers
    RfSourceSet rfSources;
    juce::Component::SafePointer<juce::DialogWindow> rawLogWindow;
    std::vector<std::unique_ptr<ReceiverScan>> receiverScans;
    std::vector<juce::Array<DiscoveredReceiver>> scanResultsWhileLocked;
    int axientPort = ReceiverDiscovery::axientPort;

    // RF: the poll's state and statistics live as long as the desk
    RfPoll rfPoll;
    std::array<RfSessionStats, RfPoll::numChannels> rfStats;
    juce::Component::SafePointer<juce::DialogWindow> rfOverviewWindow;
    std::unique_ptr<RfOverviewComponent> showModeOverlay;

    // settings.json: the file found at start could not be used and is still
    // to be kept aside; the last save failed and that was said
    bool settingsFileToKeepAside = false;
    bool settingsSaveFailing = false;

    // channel settings
    std::array<int, 64> prep {};
    std::array<juce::uint32, 64> colours {};

    // mouse
    PressPairDetector backgroundPresses { backgroundDoublePressGapMs };

    // main loop counters: ticks with a running device
    juce::uint32 deviceTickCount = 0;

    // main loop counters: ticks with at least one receiver
    juce::uint32 rfTickCount = 0;

    // the wall-clock second the timer last asked the footer to be repainted for
    juce::int64 footerSecondAsked = -1;
    KeptDrawing keptHeader;

    // update checks in flight; going away waits for their workers
    UpdateChecks updateChecks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace Norvane
