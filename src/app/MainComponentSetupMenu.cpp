/*
 * Builds the SETUP popup menu and holds the small setters its entries call. Each entry's label,
 * tick and enabled flag are read from the desk, audio engine, theme, phone server and RF sources
 * once, at build time. Every action goes through a wrapper that runs it only if the desk still
 * exists and is unlocked. Most setters write one value into the engine or the theme and then
 * persist it with saveSettings. Demo mode also relabels all 64 channel cells, and the RF entries
 * add demo receivers or remove all receivers.
 */
#include "app/MainComponent.h"

#include "app/App.h"
#include "app/DeviceChoice.h"
#include "app/MakerSite.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/MessageBoxes.h"
#include "platform/UrlOpener.h"
#include "rf/DemoAxientSource.h"

namespace Norvane
{
namespace
{
    // Only channels 0 to 15 get these names in demo mode; setDemoMode gives channels 16 to 63
    // their default labels.
    const juce::StringArray demoChannelNames { "VOX-LEAD", "VOX-BG1", "GTR-RHY", "GTR-LEAD", "BASS", "DRUMS-OH",
                                               "DRUMS-KIK", "DRUMS-SNR", "KEYS-L", "KEYS-R", "HOST-MIC", "GUEST-1",
                                               "GUEST-2", "BG-LOOP", "TALK-FX", "WALK-IN" };
}

// The menu is a snapshot: showSetupMenu calls this afresh each time, so ticks and labels reflect
// the state at the moment the menu opens.
juce::PopupMenu MainComponent::buildSetupMenu()
{
    // Every action checks that the desk still exists and is not locked: a
    // menu can outlive the desk, or still be open when it locks.
    const auto action = [safeThis = juce::Component::SafePointer<MainComponent> (this)] (auto body)
    {
        // Both the SafePointer and the body lambda are copied into each callback, so a callback
        // holds everything it needs after this function returns.
        return [safeThis, body]
        {
            if (auto* desk = safeThis.getComponent(); desk != nullptr && ! desk->locked)
                body (*desk);
        };
    };

    // Disabled items stay in the menu and cannot be chosen; a ticked item shows a check mark.
    const auto item = [] (const juce::String& text, bool enabled, bool ticked, std::function<void()> onChosen)
    {
        juce::PopupMenu::Item result (text);
        result.setEnabled (enabled).setTicked (ticked).setAction (std::move (onChosen));
        return result;
    };

    juce::PopupMenu menu;

    menu.addItem (item ("Choose audio device...", true, false, action ([] (MainComponent& d) { d.chooseAudioDevice(); })));
    menu.addSeparator();
    menu.addItem (item ("Check for updates...", true, false, action ([] (MainComponent& d) { d.checkForUpdatesSelected(); })));
    menu.addItem (item (juce::String ("Visit ") + MakerSite::domain, true, false, action ([] (MainComponent& d) { d.visitWebsite(); })));
    menu.addSeparator();

    // demoOn is captured at build time, so choosing the item asks for the opposite of what the
    // menu showed: built with demo off, it calls setDemoMode (true).
    const bool demoOn = audioEngine->demoMode;
    menu.addItem (item (demoOn ? "Stop demo mode" : "Start demo mode (no Dante needed)", true, false,
                        action ([demoOn] (MainComponent& d) { d.setDemoMode (! demoOn); })));

    {
        // The title reads "RMS" only for mode 1; any other value reads "Peak" even though the Peak
        // item is ticked only for 0.
        const int mode = audioEngine->meterMode;
        juce::PopupMenu sub;
        sub.addItem (item ("Peak", true, mode == 0, action ([] (MainComponent& d) { d.audioEngine->meterMode = 0; })));
        sub.addItem (item ("RMS", true, mode == 1, action ([] (MainComponent& d) { d.audioEngine->meterMode = 1; })));
        menu.addSubMenu (juce::String ("Meter: ") + (mode == 1 ? "RMS" : "Peak"), sub);
    }

    {
        // Style 1 is Modern, 2 is Rack and 0 is Classic; the title falls back to "Modern" for any
        // value other than 0 or 2.
        const int style = theme->meterStyle;
        juce::PopupMenu sub;
        sub.addItem (item ("Modern  (clean bars, dB scale)", true, style == 1, action ([] (MainComponent& d) { d.setMeterStyle (1); })));
        sub.addItem (item ("Rack  (hardware LEDs, bezels)", true, style == 2, action ([] (MainComponent& d) { d.setMeterStyle (2); })));
        sub.addItem (item ("Classic  (original)", true, style == 0, action ([] (MainComponent& d) { d.setMeterStyle (0); })));
        menu.addSubMenu (juce::String ("Meter style: ") + (style == 2 ? "Rack" : style == 0 ? "Classic" : "Modern"), sub);
    }

    {
        const bool permanent = audioEngine->peakHoldPermanent;
        juce::PopupMenu sub;
        sub.addItem (item ("Auto (1.5 s decay)", true, ! permanent, action ([] (MainComponent& d) { d.setPeakHoldPermanent (false); })));
        sub.addItem (item ("Permanent (until reset)", true, permanent, action ([] (MainComponent& d) { d.setPeakHoldPermanent (true); })));
        sub.addSeparator();
        sub.addItem (item ("Reset all holds now", true, false, action ([] (MainComponent& d) { d.audioEngine->resetAllHolds(); })));
        menu.addSubMenu (juce::String ("Peak hold: ") + (permanent ? "Permanent" : "Auto"), sub);
    }

    // The presets entries are inserted at this point, after the meter settings and before the QC
    // log.
    addPresetsSubmenu (menu);

    menu.addSeparator();

    {
        juce::PopupMenu sub;
        sub.addItem (item ("View event log...", true, false, action ([] (MainComponent& d) { d.showEventLogWindow(); })));
        sub.addSeparator();
        // setQcSwitch gets a reference to the desk's own flag and negates it at choice time, so
        // the toggle uses the flag's current value, not the snapshot used for the tick.
        sub.addItem (item ("Logging", true, qcLogging, action ([] (MainComponent& d) { d.setQcSwitch (d.qcLogging, ! d.qcLogging); })));
        sub.addItem (item ("Visual alerts (cell flash)", true, qcVisual, action ([] (MainComponent& d) { d.setQcSwitch (d.qcVisual, ! d.qcVisual); })));
        sub.addItem (item ("Audible alerts (beep)", true, qcAudible, action ([] (MainComponent& d) { d.setQcSwitch (d.qcAudible, ! d.qcAudible); })));
        sub.addSeparator();

        const int crackle = audioEngine->crackleSensitivity;
        juce::PopupMenu crackleMenu;
        crackleMenu.addItem (item ("Off", true, crackle == 0, action ([] (MainComponent& d) { d.setCrackleSensitivity (0); })));
        crackleMenu.addItem (item ("Low sensitivity", true, crackle == 1, action ([] (MainComponent& d) { d.setCrackleSensitivity (1); })));
        crackleMenu.addItem (item ("High sensitivity", true, crackle == 2, action ([] (MainComponent& d) { d.setCrackleSensitivity (2); })));
        // The title maps 0 to Off and 1 to Low; any other value reads "High".
        sub.addSubMenu (juce::String ("Crackle detection: ") + (crackle == 0 ? "Off" : crackle == 1 ? "Low" : "High"), crackleMenu);

        sub.addSeparator();
        // The item is enabled only when the log held events at build time; clearing an empty log
        // would do nothing.
        sub.addItem (item ("Clear log", ! qcEvents.empty(), false, action ([] (MainComponent& d) { d.qcEvents.clear(); })));
        menu.addSubMenu ("QC event log", sub);
    }

    menu.addSeparator();

    {
        // Without a PIN, only "Set a PIN..." is offered, and the auto-lock items below are shown
        // disabled.
        const bool pinSet = hasPin();
        juce::PopupMenu sub;

        if (pinSet)
        {
            sub.addItem (item ("Lock now", true, false, action ([] (MainComponent& d) { d.lockNow(); })));
            sub.addItem (item ("Change PIN...", true, false, action ([] (MainComponent& d) { d.showSetPin(); })));
            sub.addItem (item ("Remove PIN", true, false, action ([] (MainComponent& d) { d.removePin(); })));
        }
        else
        {
            sub.addItem (item ("Set a PIN...", true, false, action ([] (MainComponent& d) { d.showSetPin(); })));
        }

        sub.addSeparator();

        // The tick matches autoLockMinutes exactly, so a stored value outside 0, 5, 15 and 30
        // ticks none of the four.
        for (const int minutes : { 0, 5, 15, 30 })
            sub.addItem (item (minutes == 0 ? juce::String ("Auto-lock: Off") : "Auto-lock: " + juce::String (minutes) + " min",
                               pinSet, autoLockMinutes == minutes,
                               action ([minutes] (MainComponent& d) { d.setAutoLock (minutes); })));

        menu.addSubMenu ("Security / lock", sub);
    }

    menu.addSeparator();

    {
        // togglePhoneListen receives the running state seen at build time. The chat window can be
        // chosen only while the server was running.
        const bool phoneRunning = phoneServer.isRunning();
        menu.addItem (item (phoneRunning ? "Stop Phone Listen" : "Start Phone Listen...", true, false,
                            action ([phoneRunning] (MainComponent& d) { d.togglePhoneListen (phoneRunning); })));
        menu.addItem (item ("Chat / paging window...", phoneRunning, false, action ([] (MainComponent& d) { d.chatWindowSelected(); })));
    }

    menu.addSeparator();

    {
        // A single count gates every receiver-dependent item: with no receivers added, the log,
        // overview, show mode, report and disconnect entries are all disabled.
        const auto receivers = rfSources.getNumSources();
        const auto connected = rfSources.getNumConnected();
        const bool any = receivers > 0;

        juce::PopupMenu sub;
        sub.addItem (item ("Scan for receivers on the network...", true, false, action ([] (MainComponent& d) { d.startReceiverScan(); })));
        sub.addItem (item ("Add Shure Axient receiver (IP)...", true, false, action ([] (MainComponent& d) { d.showAddShureDialog ({}); })));
        sub.addItem (item ("Add Sennheiser EW-DX receiver (IP)...", true, false, action ([] (MainComponent& d) { d.showAddSennheiserDialog(); })));
        sub.addItem (item ("Add demo receiver (synthesized Axient)", true, false, action ([] (MainComponent& d) { d.addDemoReceiver(); })));
        // This is a disabled status line, e.g. "Receivers: 2 connected / 3 added". Its empty
        // action is never run.
        sub.addItem (item (any ? "Receivers: " + juce::String (connected) + " connected / " + juce::String (receivers) + " added"
                               : juce::String ("No receivers added"),
                           false, false, [] {}));
        sub.addItem (item ("Show raw receiver log...", any, false, action ([] (MainComponent& d) { d.showRawReceiverLog(); })));
        sub.addSeparator();
        sub.addItem (item ("Battery runway / RF overview...", any, false, action ([] (MainComponent& d) { d.showRfOverviewWindow(); })));
        // Ticked while the show-mode overlay exists; choosing it toggles the overlay.
        sub.addItem (item ("Show Mode (fullscreen)...", any, showModeOverlay != nullptr, action ([] (MainComponent& d) { d.toggleShowMode(); })));
        sub.addItem (item ("Export show report (HTML)...", any, false, action ([] (MainComponent& d) { d.exportShowReport(); })));
        sub.addSeparator();
        sub.addItem (item ("Disconnect all receivers", any, false, action ([] (MainComponent& d) { d.disconnectAllReceivers(); })));
        menu.addSubMenu ("RF telemetry", sub);
    }

    menu.addSeparator();
    menu.addItem (item ("About Norvane Tavix", true, false, action ([] (MainComponent& d) { d.showAboutBox(); })));

    return menu;
}

void MainComponent::showSetupMenu()
{
    // Popup menus do not take the target's look by themselves.
    auto menu = buildSetupMenu();
    menu.setLookAndFeel (&lookAndFeel);
    // The menu opens asynchronously and this returns at once. The chosen action runs later, which
    // is why each action checks the desk again.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&setupButton));
}

void MainComponent::setMeterStyle (int style)
{
    // A change message goes to the theme's listeners only when the style actually changes. Saving
    // and repainting happen either way.
    if (style != theme->meterStyle)
    {
        theme->meterStyle = style;
        theme->sendChangeMessage();
    }

    saveSettings();
    repaint();
}

void MainComponent::setPeakHoldPermanent (bool permanent)
{
    audioEngine->peakHoldPermanent = permanent;
    saveSettings();
}

void MainComponent::setQcSwitch (bool& qcSwitch, bool on)
{
    qcSwitch = on;
    saveSettings();
}

void MainComponent::setCrackleSensitivity (int sensitivity)
{
    // The sensitivity is clamped to 0..2, so a request for 5 stores 2 and one for -1 stores 0.
    audioEngine->crackleSensitivity = juce::jlimit (0, 2, sensitivity);
    saveSettings();
}

void MainComponent::setDemoMode (bool on)
{
    if (on)
    {
        // Cells for channels 0 to 15 get demo names and are flagged as named; channels 16 to 63
        // get their default labels.
        for (int channel = 0; channel < 64; ++channel)
        {
            const bool named = channel < demoChannelNames.size();
            nameCell (channel, named ? demoChannelNames[channel] : DeviceChoice::defaultChannelLabel (channel), named, false);
        }

        audioEngine->demoMode = true;

        // A rate is set only when no device is running, so a live device keeps its own rate. Demo
        // metering then runs at 48 kHz.
        if (! audioEngine->running)
            audioEngine->sampleRate = 48000.0;
    }
    else
    {
        audioEngine->demoMode = false;

        // With no device running, the rate returns to 0, the same value the off branch sets for
        // the idle state.
        if (! audioEngine->running)
            audioEngine->sampleRate = 0.0;

        // All 64 labels return to their defaults, so labels shown before demo mode was turned off
        // are replaced.
        for (int channel = 0; channel < 64; ++channel)
            nameCell (channel, DeviceChoice::defaultChannelLabel (channel), false, false);
    }
}

void MainComponent::visitWebsite()
{
    UrlOpener::get().open (juce::URL (MakerSite::address));
}

void MainComponent::showAboutBox()
{
    MessageBoxes::get().showNotice (juce::MessageBoxIconType::InfoIcon, App::applicationName,
                                    juce::String (App::applicationName) + " " + App::applicationVersion
                                        + "\n\nDante 64-channel RF monitoring.");
}

void MainComponent::addDemoReceiver()
{
    auto source = std::make_unique<DemoAxientSource>();
    // The demo receiver starts at the channel the source list reports as next free.
    source->firstChannel = rfSources.nextFreeChannel();
    rfSources.addSource (std::move (source));
    rfSources.startAll();
}

void MainComponent::disconnectAllReceivers()
{
    // Receivers are stopped before they are removed from the list.
    rfSources.stopAll();
    rfSources.clear();

    // No cell may go on showing a receiver that is gone.
    for (auto* cell : cells)
    {
        cell->hasRf = false;
        cell->repaint();
    }
}

} // namespace Norvane
