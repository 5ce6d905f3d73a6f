/*
 * Sets up a hidden, transparent, non-focusing cover that guardFor stretches over its parent for a
 * while. A generation counter makes sure only the most recent timer hides it.
 */
#include "app/PressGuard.h"

#include "platform/DelayedCalls.h"

namespace Norvane
{

PressGuard::PressGuard()
{
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setOpaque (false);
    setVisible (false);
}

void PressGuard::guardFor (int milliseconds)
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());

    setVisible (true);
    toFront (false);

    // Each call bumps generation, so older timers find a mismatch and leave the guard up. Example:
    // guardFor(300) at 0 ms takes generation 1 and guardFor(300) at 200 ms takes 2; at 300 ms the
    // first timer sees 2 and does nothing, and the guard hides at 500 ms. SafePointer skips the
    // hide if the guard has been deleted.
    DelayedCalls::get().callAfterDelay (milliseconds, [safeThis = SafePointer<PressGuard> (this), expected = ++generation]
    {
        if (safeThis != nullptr && safeThis->generation == expected)
            safeThis->setVisible (false);
    });
}

void PressGuard::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

} // namespace Norvane
