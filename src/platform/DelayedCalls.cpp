/*
 * Routes DelayedCalls to JUCE's message loop: delays go through juce::Timer::callAfterDelay and
 * hand-overs through MessageManager::callAsync. get() returns this default unless a ScopedOverride
 * replaces it.
 */
#include "platform/DelayedCalls.h"

namespace Norvane
{
namespace
{
    class MessageLoopCalls final : public DelayedCalls
    {
    public:
        void callAfterDelay (int milliseconds, std::function<void()> callback) override
        {
            juce::Timer::callAfterDelay (milliseconds, std::move (callback));
        }

        void callAsync (std::function<void()> callback) override
        {
            juce::MessageManager::callAsync (std::move (callback));
        }
    };
}

DelayedCalls& DelayedCalls::get() noexcept
{
    // Constructed on first use.
    static MessageLoopCalls messageLoopCalls;
    return Seam<DelayedCalls>::get (messageLoopCalls);
}

} // namespace Norvane
