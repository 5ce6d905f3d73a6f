#include "platform/FileSaveDialog.h"

#include <memory>

namespace Norvane
{
namespace
{
    class NativeFileSaveDialog final : public FileSaveDialog
    {
    public:
        void chooseFileToSave (const juce::String& title,
                               const juce::File& suggestedFile,
                               const juce::String& filePatterns,
                               std::function<void (const juce::File&)> onChosen) override
        {
            // The chooser must outlive the asynchronous dialog. Its callback
            // holds it; JUCE swaps the callback out before calling it, so the
            // chooser goes when that call has returned.
            auto chooser = std::make_shared<juce::FileChooser> (title, suggestedFile, filePatterns);
            constexpr auto flags = juce::FileBrowserComponent::saveMode
                                 | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting;

            chooser->launchAsync (flags, [chooser, callback = std::move (onChosen)] (const juce::FileChooser& fc)
            {
                juce::ignoreUnused (chooser);

                if (callback != nullptr)
                    callback (fc.getResult());
            });
        }
    };
}

FileSaveDialog& FileSaveDialog::get() noexcept
{
    static NativeFileSaveDialog nativeDialog;
    return Seam<FileSaveDialog>::get (nativeDialog);
}

} // namespace Norvane
