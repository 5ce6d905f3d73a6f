#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "platform/Seam.h"

namespace Norvane
{

/** The save dialog through which the desk asks where an export goes. It is
    asynchronous; call on the message thread. */
class FileSaveDialog
{
public:
    virtual ~FileSaveDialog() = default;

    /** Asks for a file to write. onChosen gets the chosen file, or a default
        (empty) File when the user cancelled; it is called at most once, on
        the message thread. filePatterns is JUCE's wildcard list ("*.wav"). */
    virtual void chooseFileToSave (const juce::String& title,
                                   const juce::File& suggestedFile,
                                   const juce::String& filePatterns,
                                   std::function<void (const juce::File&)> onChosen) = 0;

    static FileSaveDialog& get() noexcept;

    using ScopedOverride = Seam<FileSaveDialog>::ScopedOverride;
};

} // namespace Norvane
