#include "platform/WindowStacking.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace Norvane::WindowStacking
{
namespace
{
    /** A connection of the desk's own, kept for the run: JUCE's is private to
        it. Errors on it (a window gone meanwhile) reach the handler JUCE
        installed for the process, which reports and goes on. */
    Display* display()
    {
        static Display* const connection = XOpenDisplay (nullptr);
        return connection;
    }

    ::Window nativeWindowOf (juce::Component* window)
    {
        auto* peer = window != nullptr ? window->getPeer() : nullptr;
        return peer != nullptr ? (::Window) (juce::pointer_sized_int) peer->getNativeHandle() : 0;
    }

    /** The manager's stacking of the windows it manages, bottom to top;
        empty when no manager keeps one. */
    std::vector<::Window> managedStacking (Display* d)
    {
        std::vector<::Window> stacking;
        const auto property = XInternAtom (d, "_NET_CLIENT_LIST_STACKING", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        // A bound well past any desktop's number of windows.
        if (XGetWindowProperty (d, DefaultRootWindow (d), property, 0, 65536, False, XA_WINDOW,
                                &type, &format, &count, &remaining, &data) == Success
            && data != nullptr && type == XA_WINDOW && format == 32)
        {
            const auto* ids = reinterpret_cast<const unsigned long*> (data);
            stacking.assign (ids, ids + count);
        }

        if (data != nullptr)
            XFree (data);

        return stacking;
    }

    /** The window's ancestor that is a child of the root. */
    ::Window topLevelOf (Display* d, ::Window window)
    {
        for (int depth = 0; depth < 64 && window != 0; ++depth)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (d, window, &root, &parent, &children, &count) == 0)
                return 0;

            if (children != nullptr)
                XFree (children);

            if (parent == root)
                return window;

            window = parent;
        }

        return 0;
    }

    /** The server's stacking of the root's children, bottom to top. */
    std::vector<::Window> serverStacking (Display* d)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<::Window> stacking;

        if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) != 0 && children != nullptr)
            stacking.assign (children, children + count);

        if (children != nullptr)
            XFree (children);

        return stacking;
    }
}

std::vector<juce::Component*> order (const std::vector<juce::Component*>& windows)
{
    auto* d = display();

    if (d == nullptr)
        return {};

    auto stacking = managedStacking (d);
    const bool managed = ! stacking.empty();

    if (! managed)
        stacking = serverStacking (d);

    std::vector<std::pair<size_t, juce::Component*>> placed;

    for (auto* window : windows)
    {
        auto id = nativeWindowOf (window);

        if (id != 0 && ! managed)
            id = topLevelOf (d, id);

        if (const auto at = std::find (stacking.begin(), stacking.end(), id); id != 0 && at != stacking.end())
            placed.emplace_back ((size_t) (at - stacking.begin()), window);
    }

    std::sort (placed.begin(), placed.end());

    std::vector<juce::Component*> result;

    for (auto& entry : placed)
        result.push_back (entry.second);

    return result;
}

void restack (const std::vector<juce::Component*>& bottomToTop)
{
    auto* d = display();

    if (d == nullptr || bottomToTop.size() < 2)
        return;

    if (managedStacking (d).empty())
    {
        // No manager: the server stacks the top-level windows as told,
        // given top first.
        std::vector<::Window> topFirst;

        for (auto it = bottomToTop.rbegin(); it != bottomToTop.rend(); ++it)
            if (const auto id = topLevelOf (d, nativeWindowOf (*it)); id != 0)
                topFirst.push_back (id);

        XRestackWindows (d, topFirst.data(), (int) topFirst.size());
        XSync (d, False);
        return;
    }

    // The manager's own request, as a pager makes it, so that no focus
    // rule of the manager's stands in the way.
    const auto request = XInternAtom (d, "_NET_RESTACK_WINDOW", False);

    for (size_t i = 1; i < bottomToTop.size(); ++i)
    {
        const auto window = nativeWindowOf (bottomToTop[i]);
        const auto below = nativeWindowOf (bottomToTop[i - 1]);

        if (window == 0 || below == 0)
            continue;

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = request;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = (long) below;
        event.xclient.data.l[2] = Above;
        XSendEvent (d, DefaultRootWindow (d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    XSync (d, False);
}

void setShowsMinimised (juce::Component& window, bool minimised)
{
    auto* d = display();
    const auto id = nativeWindowOf (&window);

    if (d == nullptr || id == 0)
        return;

    // The state the manager gives a window when it is mapped anew; the other
    // hints JUCE set stay as they are.
    XWMHints* existing = XGetWMHints (d, id);
    XWMHints hints = existing != nullptr ? *existing : XWMHints {};

    if (existing != nullptr)
        XFree (existing);

    hints.flags |= StateHint;
    hints.initial_state = minimised ? IconicState : NormalState;
    XSetWMHints (d, id, &hints);

    // Seen by the server before JUCE's own connection maps the window.
    XSync (d, False);
}

void withdrawMinimised (juce::Component& window)
{
    auto* d = display();
    const auto id = nativeWindowOf (&window);

    if (d == nullptr || id == 0)
        return;

    XEvent event {};
    event.xunmap.type = UnmapNotify;
    event.xunmap.event = DefaultRootWindow (d);
    event.xunmap.window = id;
    event.xunmap.from_configure = False;
    XSendEvent (d, DefaultRootWindow (d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync (d, False);
}

} // namespace Norvane::WindowStacking
