#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Norvane::WindowStacking
{
    /** The given top-level windows that the display knows (shown or
        minimised), in the order it stacks them, bottom to top. With a window
        manager that is the manager's own order; without one, the server's.
        Message thread only. */
    std::vector<juce::Component*> order (const std::vector<juce::Component*>& windows);

    /** Asks for the windows to be stacked in this order, bottom to top, each
        right over the one before it; the first stays where it is. The window
        manager does it in its own time: read order() to see it done.
        Message thread only. */
    void restack (const std::vector<juce::Component*>& bottomToTop);

    /** Whether the window, the next time it is shown after being hidden,
        comes up minimised (a window manager maps it as an icon straight
        away, with no moment on the screen). Message thread only. */
    void setShowsMinimised (juce::Component& window, bool minimised);

    /** Tells the window manager that a minimised window just hidden is gone.
        Hiding an icon unmaps nothing, so the manager would keep it, and a
        taskbar could bring it back while the desk means it out of sight.
        Message thread only. */
    void withdrawMinimised (juce::Component& window);
}
