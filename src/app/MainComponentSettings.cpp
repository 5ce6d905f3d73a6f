#include "app/MainComponent.h"

#include "app/AutoLock.h"
#include "app/DeskFileText.h"
#include "app/DeskSettings.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/DelayedCalls.h"
#include "platform/MessageBoxes.h"
#include "platform/PlatformFolders.h"
#include "platform/SafeFileWriter.h"

#include <sys/stat.h>

namespace Norvane
{
namespace
{
    constexpr const char* settingsBoxTitle = "Settings";
}

juce::File MainComponent::getSettingsFile() const
{
    auto folder = PlatformFolders::applicationData();
    folder.createDirectory();

    // The desk's own folders are the user's alone; an existing one keeps
    // the mode it has.
    for (const auto* name : { "Norvane", "TAVIX" })
    {
        folder = folder.getChildFile (name);
        ::mkdir (folder.getFullPathName().toRawUTF8(), S_IRWXU);
    }

    return folder.getChildFile ("settings.json");
}

void MainComponent::loadSettings()
{
    const auto file = getSettingsFile();
    const auto contents = DeskFileText::load (file);

    if (contents.kind == DeskFileText::Contents::Kind::missing)
        return;

    DeskSettings settings;
    settings.prep = prep;
    settings.colours = colours;

    // Written over by the first change, the file would take the stored PIN
    // with it unseen: it is kept, and the engineer learns why the desk came
    // up unlocked. Shown once the desk's window is up.
    const auto keepAsideSaying = [this, &file] (const juce::String& what)
    {
        settingsFileToKeepAside = true;
        const auto text = what + " The file will be kept as " + DeskFileText::asideName (file).getFullPathName()
                          + " before the first change is saved.";

        DelayedCalls::get().callAsync ([text]
        {
            MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, settingsBoxTitle, text);
        });
    };

    if (contents.kind != DeskFileText::Contents::Kind::text || ! settings.applyJsonText (contents.text))
    {
        keepAsideSaying ("The settings file " + file.getFullPathName() + " could not be read. "
                         "The desk started with its default settings, and so with no PIN.");
        return;
    }

    // A PIN that is there but cannot be checked would otherwise vanish at the
    // first save, and the engineer would think the desk still guarded.
    if ((settings.pinHash.isNotEmpty() || settings.pinSalt.isNotEmpty())
        && ! AutoLock::isUsablePin (settings.pinHash, settings.pinSalt))
    {
        settings.pinHash.clear();
        settings.pinSalt.clear();
        keepAsideSaying ("The PIN stored in " + file.getFullPathName() + " cannot be used. "
                         "The desk started without a PIN; your other settings are in use.");
    }

    qcLogging = settings.qcLogging;
    qcVisual = settings.qcVisual;
    qcAudible = settings.qcAudible;
    pinHash = settings.pinHash;
    pinSalt = settings.pinSalt;
    autoLockMinutes = settings.autoLockMinutes;
    transport = settings.transport;

    if (settings.meterStyle != theme->meterStyle)
    {
        theme->meterStyle = settings.meterStyle;
        theme->sendChangeMessage();
    }

    audioEngine->peakHoldPermanent = settings.peakHoldPermanent;
    audioEngine->crackleSensitivity = settings.crackleSensitivity;
    prep = settings.prep;
    colours = settings.colours;
}

bool MainComponent::saveSettings (const juce::String& failureText)
{
    DeskSettings settings;
    settings.qcLogging = qcLogging;
    settings.qcVisual = qcVisual;
    settings.qcAudible = qcAudible;
    settings.pinHash = pinHash;
    settings.pinSalt = pinSalt;
    settings.autoLockMinutes = autoLockMinutes;
    settings.transport = transport;
    settings.meterStyle = theme->meterStyle;
    settings.peakHoldPermanent = audioEngine->peakHoldPermanent;
    settings.crackleSensitivity = audioEngine->crackleSensitivity;
    settings.prep = prep;
    settings.colours = colours;

    const auto file = getSettingsFile();

    // A file that could not be read at start goes aside first; where that
    // fails, nothing is written over it.
    if (settingsFileToKeepAside && DeskFileText::keepAside (file))
        settingsFileToKeepAside = false;

    if (! settingsFileToKeepAside && SafeFileWriter::replaceWithText (file, settings.toJsonText()))
    {
        settingsSaveFailing = false;
        return true;
    }

    // A setting the engineer thinks stored must not be gone after a restart;
    // a run of failing changes says so once, a PIN change always.
    if (failureText.isNotEmpty() || ! settingsSaveFailing)
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, settingsBoxTitle,
                                        failureText.isNotEmpty() ? failureText
                                                                 : "The settings could not be saved to " + file.getFullPathName() + ".");

    settingsSaveFailing = true;
    return false;
}

} // namespace Norvane
