#pragma once

namespace Norvane
{

/** Makes sure the X server knows the window-manager protocol atoms before the
    first window is created.

    JUCE looks these atoms up without creating them and then sets a property
    named by atom 0 when they are missing, which the X server answers with a
    fatal BadAtom error. They are missing on a display that no window manager
    has touched yet (a fresh virtual display, as in tests and screenshots).
    Call once on the main thread before JUCE opens its display connection. Our
    own connection stays open for the life of the process, since the server
    forgets its atoms when its last client leaves. Does nothing without a
    display. */
void prepareDisplayForWindows();

} // namespace Norvane
