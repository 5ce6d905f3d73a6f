#include "platform/FrameworkFileSaveDialog.h"

namespace Norvane
{
namespace
{
    class FrameworkChooser final : public FileSaveDialog::Chooser
    {
    public:
        FrameworkChooser (const juce::String& title, const juce::File& suggestedFile, const juce::String& filePatterns,
                          bool platformDialog, std::function<void (const juce::File&)> onChosen)
            : chosen (std::move (onChosen)),
              chooser (title, suggestedFile, filePatterns, platformDialog)
        {
            constexpr auto flags = juce::FileBrowserComponent::saveMode
                                 | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting;

            // The chooser drops this callback when it is destroyed: JUCE's own
            // dialog then leaves its modal state and a platform dialog's
            // process is ended, neither calling back.
            chooser.launchAsync (flags, [this] (const juce::FileChooser& fc)
            {
                // Moved out first: the callback may destroy this chooser.
                auto callback = std::move (chosen);
                chosen = nullptr;

                if (callback != nullptr)
                    callback (fc.getResult());
            });
        }

    private:
        std::function<void (const juce::File&)> chosen;
        juce::FileChooser chooser;
    };
}

std::unique_ptr<FileSaveDialog::Chooser> FrameworkFileSaveDialog::chooseFileToSave (const juce::String& title,
                                                                                   const juce::File& suggestedFile,
                                                                                   const juce::String& filePatterns,
                                                                                   std::function<void (const juce::File&)> onChosen)
{
    return std::make_unique<FrameworkChooser> (title, suggestedFile, filePatterns, platformDialog, std::move (onChosen));
}

} // namespace Norvane
