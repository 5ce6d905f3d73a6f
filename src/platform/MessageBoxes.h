#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "platform/Seam.h"

namespace Norvane
{

/** The native message boxes the desk shows: notices with a title, a text and
    an icon, and the one yes/no question. All are asynchronous; call on the
    message thread.
*/
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;

    virtual void showNotice (juce::MessageBoxIconType icon,
                             const juce::String& title,
                             const juce::String& text) = 0;

    /** Asks a yes/no question; onAnswer gets true for yes. It is never called
        when the box is dismissed without an answer. */
    virtual void askYesNo (const juce::String& title,
                           const juce::String& text,
                           std::function<void (bool)> onAnswer) = 0;

    static MessageBoxes& get() noexcept;

    using ScopedOverride = Seam<MessageBoxes>::ScopedOverride;
};

} // namespace Norvane
