#include "app/MainComponent.h"

#include "app/DeskFileText.h"
#include "app/DeskSettings.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"
#include "platform/SafeFileWriter.h"

namespace Norvane
{

juce::File MainComponent::getSettingsFile() const
{
    const auto folder = PlatformFolders::applicationData().getChildFile ("Norvane").getChildFile ("TAVIX");
    folder.createDirectory();
    return folder.getChildFile ("settings.json");
}

void MainComponent::loadSettings()
{
    const auto text = DeskFileText::read (getSettingsFile());

    if (! text.has_value())
        return;

    DeskSettings settings;
    settings.prep = prep;
    settings.colours = colours;

    if (! settings.applyJsonText (*text))
        return;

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

void MainComponent::saveSettings()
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

    SafeFileWriter::replaceWithText (getSettingsFile(), settings.toJsonText());
}

} // namespace Norvane
