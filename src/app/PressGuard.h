#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane
{

/** A transparent cover over its parent that takes every mouse and touch
    press for a while and does nothing with them. A press cannot be
    swallowed from outside the component it lands on; covering the parent
    is what keeps it from a button or a cell underneath. It takes no
    keyboard focus and moves none. Message thread only.
*/
class PressGuard final : public juce::Component
{
public:
    PressGuard();

    /** Covers the parent, over its other children, from now until the time
        has passed; a later call starts the time again. */
    void guardFor (int milliseconds);

    /** Whether a press now would land on the guard. */
    bool isGuarding() const noexcept { return isVisible(); }

    void parentSizeChanged() override;

private:
    juce::uint32 generation = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PressGuard)
};

} // namespace Norvane
