#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "platform/Seam.h"

namespace Norvane
{

/** The save dialog through which the desk asks where an export goes. It is
    asynchronous; call on the message thread.

    The caller owns the open dialog, never the dialog itself: a dialog that
    kept itself alive would outlive the window that asked, and the desk. */
class FileSaveDialog
{
public:
    /** An open dialog. Destroying it closes the dialog as cancelled, and its
        callback is then never called; keep it in the component that asked, so
        that it goes before its owner does. */
    class Chooser
    {
    public:
        virtual ~Chooser() = default;
    };

    virtual ~FileSaveDialog() = default;

    /** Asks for a file to write. onChosen gets the chosen file, or a default
        (empty) File when the user cancelled or the dialog was hidden; it is
        called at most once, on the message thread, and only while the
        returned Chooser exists (it may be called before this returns).
        filePatterns is JUCE's wildcard list ("*.wav"). */
    [[nodiscard]] virtual std::unique_ptr<Chooser> chooseFileToSave (const juce::String& title,
                                                                     const juce::File& suggestedFile,
                                                                     const juce::String& filePatterns,
                                                                     std::function<void (const juce::File&)> onChosen) = 0;

    static FileSaveDialog& get() noexcept;

    using ScopedOverride = Seam<FileSaveDialog>::ScopedOverride;
};

} // namespace Norvane
