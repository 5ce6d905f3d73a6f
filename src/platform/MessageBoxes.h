#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "platform/Seam.h"

namespace Norvane
{

/** The message boxes the desk shows: notices with a title, a text and an
    icon, and the one yes/no question. All are asynchronous; call on the
    message thread.

    While the boxes are held (the desk is locked) none shows: those open when
    the hold began close unanswered, and they wait, with every box asked for
    meanwhile, until the hold ends.
*/
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;

    void showNotice (juce::MessageBoxIconType icon,
                     const juce::String& title,
                     const juce::String& text);

    /** Asks a yes/no question; onAnswer gets true for yes, false for no or a
        dismissal. A box closed by a hold is not answered: it is asked again
        when the hold ends. */
    void askYesNo (const juce::String& title,
                   const juce::String& text,
                   std::function<void (bool)> onAnswer);

    /** Closes the open boxes unanswered; they and every later box wait. */
    void holdBoxes();

    /** Ends a hold and shows the waiting boxes, oldest first. */
    void showHeldBoxes();

    /** Ends a hold and forgets the waiting boxes (their owner is going). */
    void dropHeldBoxes();

    bool isHolding() const noexcept { return holding; }
    size_t getNumHeld() const noexcept { return held.size(); }

    static MessageBoxes& get() noexcept;

    using ScopedOverride = Seam<MessageBoxes>::ScopedOverride;

protected:
    struct Box
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::InfoIcon;
        juce::String title, text;
        bool question = false;
        std::function<void (bool)> onAnswer;
    };

    /** Shows one box now. */
    virtual void present (const Box& box) = 0;

    /** Closes every box still open without answering it and returns them,
        oldest first. */
    virtual std::vector<Box> closeOpenBoxes() { return {}; }

private:
    void showOrHold (Box box);

    bool holding = false;
    std::vector<Box> held;
};

} // namespace Norvane
