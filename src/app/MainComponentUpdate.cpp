/*
 * Runs the update check chosen from the menu and reports its outcome. The check calls back on its
 * worker thread; the outcome is passed to the message thread and reaches showUpdateOutcome only if
 * the desk still exists. Depending on the outcome, the user sees an unreachable notice, an
 * up-to-date notice, or a yes/no offer that opens the download page.
 */
#include "app/MainComponent.h"

#include "app/App.h"
#include "platform/DelayedCalls.h"
#include "platform/MessageBoxes.h"
#include "platform/UrlOpener.h"

namespace Norvane
{

void MainComponent::checkForUpdatesSelected()
{
    // The outcome comes back on the check's worker thread and is handed to
    // the message thread; a desk that has gone by then shows nothing.
    updateChecks.start (UpdateCheck::documentAddress(), App::applicationVersion,
                        [safeThis = juce::Component::SafePointer<MainComponent> (this)] (const UpdateCheck::Outcome& outcome)
                        {
                            // The outcome is captured by copy, because the check's own object may
                            // be gone by the time the message thread runs this.
                            DelayedCalls::get().callAsync ([safeThis, outcome]
                            {
                                if (auto* desk = safeThis.getComponent())
                                    desk->showUpdateOutcome (outcome);
                            });
                        });
}

void MainComponent::showUpdateOutcome (const UpdateCheck::Outcome& outcome)
{
    using Kind = UpdateCheck::Outcome::Kind;

    switch (outcome.kind)
    {
        case Kind::unreachable: reportUpdateServerUnreachable(); break;
        case Kind::upToDate:    reportUpToDate (outcome.info.current); break;
        case Kind::available:   showUpdateAvailable (outcome.info); break;
        // A "nothing" outcome shows no dialog at all.
        case Kind::nothing:     break;
    }
}

void MainComponent::reportUpdateServerUnreachable()
{
    MessageBoxes::get().showNotice (juce::MessageBoxIconType::InfoIcon, "Update check",
                                    "Could not reach the update server. Check your internet connection and try again later.");
}

void MainComponent::reportUpToDate (const juce::String& installedVersion)
{
    MessageBoxes::get().showNotice (juce::MessageBoxIconType::InfoIcon, "Up to date",
                                    juce::String (App::applicationName) + " " + installedVersion + " is the latest version.");
}

void MainComponent::showUpdateAvailable (const UpdateInfo& info)
{
    // Only the URL is captured, not the desk, so answering the dialog after the desk is gone still
    // works: openDownloadPage uses no members.
    MessageBoxes::get().askYesNo ("Update available", UpdateCheck::offerText (info),
                                  [url = info.url] (bool yes) { openDownloadPage (yes, url); });
}

void MainComponent::openDownloadPage (bool yes, const juce::String& url)
{
    // Nothing opens on "no" or when the offer carries an empty URL.
    if (yes && url.isNotEmpty())
        UrlOpener::get().open (juce::URL (url));
}

int MainComponent::getNumUpdateChecksRunning() const
{
    return updateChecks.getNumRunning();
}

} // namespace Norvane
