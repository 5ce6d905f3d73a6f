/*
 * Opens a private X connection once, interns the window-manager atoms JUCE needs, and keeps the
 * connection open.
 */
#include "platform/DisplayPreparation.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace Norvane
{

void prepareDisplayForWindows()
{
    static Display* keptOpen = nullptr;

    // A failed open leaves keptOpen null, so a later call tries again.
    if (keptOpen != nullptr)
        return;

    keptOpen = XOpenDisplay (nullptr);

    if (keptOpen == nullptr)
        return;

    // Passing False for only_if_exists makes the server create any missing atom.
    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                        "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_MOTIF_WM_HINTS" })
        XInternAtom (keptOpen, name, False);

    // Waits until the server has handled every request, so the atoms exist before windows are
    // created.
    XSync (keptOpen, False);
}

} // namespace Norvane
