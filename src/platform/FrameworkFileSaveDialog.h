#pragma once

#include "platform/FileSaveDialog.h"

namespace Norvane
{

/** The framework's save dialog: the platform's own (zenity or kdialog here,
    in a process of its own) when asked for and present, else JUCE's dialog,
    a modal component of this process. */
class FrameworkFileSaveDialog final : public FileSaveDialog
{
public:
    explicit FrameworkFileSaveDialog (bool preferPlatformDialog = true) noexcept
        : platformDialog (preferPlatformDialog) {}

    std::unique_ptr<Chooser> chooseFileToSave (const juce::String& title,
                                               const juce::File& suggestedFile,
                                               const juce::String& filePatterns,
                                               std::function<void (const juce::File&)> onChosen) override;

private:
    bool platformDialog;
};

} // namespace Norvane
