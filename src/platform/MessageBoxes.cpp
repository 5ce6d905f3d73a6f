#include "platform/MessageBoxes.h"

namespace Norvane
{
namespace
{
    class NativeMessageBoxes final : public MessageBoxes
    {
    public:
        void showNotice (juce::MessageBoxIconType icon,
                         const juce::String& title,
                         const juce::String& text) override
        {
            juce::NativeMessageBox::showAsync (juce::MessageBoxOptions()
                                                   .withIconType (icon)
                                                   .withTitle (title)
                                                   .withMessage (text)
                                                   .withButton ("OK"),
                                               nullptr);
        }

        void askYesNo (const juce::String& title,
                       const juce::String& text,
                       std::function<void (bool)> onAnswer) override
        {
            juce::NativeMessageBox::showAsync (juce::MessageBoxOptions()
                                                   .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                                   .withTitle (title)
                                                   .withMessage (text)
                                                   .withButton ("Yes")
                                                   .withButton ("No"),
                                               [callback = std::move (onAnswer)] (int result)
                                               {
                                                   // A two-button box is JUCE's OK/Cancel box: the first
                                                   // button (Yes) reports 1, the second and Escape 0.
                                                   if (callback != nullptr)
                                                       callback (result == 1);
                                               });
        }
    };
}

MessageBoxes& MessageBoxes::get() noexcept
{
    static NativeMessageBoxes nativeBoxes;
    return Seam<MessageBoxes>::get (nativeBoxes);
}

} // namespace Norvane
