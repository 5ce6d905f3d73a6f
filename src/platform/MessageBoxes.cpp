/*
 * Shows notices and yes/no questions as JUCE alert windows entered modally without blocking. Each
 * window is tracked in an open list until its callback runs. The base class routes every request
 * through showOrHold. holdBoxes closes the open windows through closeOpenBoxes and queues their
 * boxes ahead of any held ones. showHeldBoxes presents the queue again in that order.
 */
#include "platform/MessageBoxes.h"

#include <algorithm>
#include <memory>

namespace Norvane
{
namespace
{
    /** JUCE's own alert windows, which is what JUCE's native boxes are on
        Linux; built here so that each open box can be found and closed. */
    class NativeMessageBoxes final : public MessageBoxes
    {
    protected:
        void present (const Box& box) override
        {
            // Shared because both the open list and the modal callback hold the entry; the
            // callback finds its entry by pointer.
            auto entry = std::make_shared<OpenBox>();
            entry->box = box;

            auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
            // A question gets the two buttons Yes and No; a notice gets one OK button.
            auto* window = lookAndFeel.createAlertWindow (box.title, box.text,
                                                          box.question ? "Yes" : "OK", box.question ? "No" : "", {},
                                                          box.icon, box.question ? 2 : 1, nullptr);
            entry->window = window;
            open.push_back (entry);

            // A two-button box is JUCE's OK/Cancel box: the first button (Yes)
            // reports 1, the second and Escape 0.
            window->enterModalState (true,
                                     juce::ModalCallbackFunction::create ([this, entry] (int result)
                                     {
                                         open.erase (std::remove (open.begin(), open.end(), entry), open.end());

                                         // A box closed by a hold is already queued again, so its
                                         // answer waits for the repeat.
                                         if (! entry->closedByHold && entry->box.onAnswer != nullptr)
                                             entry->box.onAnswer (result == 1);
                                     }),
                                     true);
        }

        std::vector<Box> closeOpenBoxes() override
        {
            std::vector<Box> closed;

            // The list is emptied before the windows close, so callbacks erasing from open never
            // touch the list being walked.
            for (auto& entry : std::exchange (open, {}))
            {
                entry->closedByHold = true;
                closed.push_back (entry->box);

                // The window deletes itself on dismissal, so the SafePointer is null once it has
                // gone.
                if (auto* window = entry->window.getComponent())
                    window->exitModalState (0);
            }

            return closed;
        }

    private:
        struct OpenBox
        {
            Box box;
            juce::Component::SafePointer<juce::Component> window;
            bool closedByHold = false;
        };

        std::vector<std::shared_ptr<OpenBox>> open;
    };
}

void MessageBoxes::showNotice (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    // No callback, since a notice has nothing to answer.
    showOrHold ({ icon, title, text, false, nullptr });
}

void MessageBoxes::askYesNo (const juce::String& title, const juce::String& text, std::function<void (bool)> onAnswer)
{
    showOrHold ({ juce::MessageBoxIconType::QuestionIcon, title, text, true, std::move (onAnswer) });
}

void MessageBoxes::showOrHold (Box box)
{
    if (holding)
        held.push_back (std::move (box));
    else
        present (box);
}

void MessageBoxes::holdBoxes()
{
    // A second hold would close nothing and could reorder the queue, so it is ignored.
    if (holding)
        return;

    holding = true;

    // The boxes that were open come first: they were asked for first.
    auto closed = closeOpenBoxes();
    held.insert (held.begin(), closed.begin(), closed.end());
}

void MessageBoxes::showHeldBoxes()
{
    holding = false;

    // Held is emptied and holding cleared first, so a box presented here is shown, not queued
    // again.
    for (auto& box : std::exchange (held, {}))
        present (box);
}

void MessageBoxes::dropHeldBoxes()
{
    holding = false;
    held.clear();
}

MessageBoxes& MessageBoxes::get() noexcept
{
    static NativeMessageBoxes nativeBoxes;
    return Seam<MessageBoxes>::get (nativeBoxes);
}

} // namespace Norvane
