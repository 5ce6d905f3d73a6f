#include "app/MainComponent.h"

#include "app/MakerSite.h"
#include "platform/Clock.h"
#include "platform/FileSaveDialog.h"
#include "platform/MessageBoxes.h"
#include "platform/PlatformFolders.h"
#include "platform/UrlOpener.h"
#include "rf/ShowReport.h"

namespace Norvane
{

void MainComponent::exportShowReport()
{
    // The report shows the run as it was when the command was chosen, not
    // when the dialog was answered.
    auto document = ShowReport::build (rfStats, prep, qcEvents,
                                       juce::Time (Clock::get().wallMs()), MakerSite::domain);

    // The desk owns the dialog, so that it closes with the desk and never
    // answers a desk that is gone.
    reportChooser.reset();
    reportChooser = FileSaveDialog::get().chooseFileToSave ("Save show report",
                                                            PlatformFolders::documents().getChildFile (ShowReport::defaultFileName),
                                                            "*.html",
                                                            [this, document = std::move (document)] (const juce::File& chosen)
                                                            {
                                                                // A dialog the lock could not close
                                                                // writes nothing while it lasts.
                                                                if (! isLocked())
                                                                    writeShowReport (document, chosen);
                                                            });
}

void MainComponent::writeShowReport (const juce::String& document, const juce::File& target)
{
    if (target.getFullPathName().isEmpty())
        return;

    if (! ShowReport::write (target, document))
    {
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::WarningIcon, "Show report",
                                        "The show report could not be written to " + target.getFullPathName()
                                            + ". Any earlier file there is unchanged.");
        return;
    }

    UrlOpener::get().open (juce::URL (target));
}

} // namespace Norvane
