#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::Testing
{

/** Moves the calling thread (not the process) into a named network
    namespace for as long as this lives, and back when it goes. A socket
    stays in the namespace it was made in, and a thread started meanwhile
    starts in it too, so a server started inside keeps listening there after
    the scope has ended.

    Check isInside before sending anything: a thread left outside would send
    a test's private addresses to the machine's own network. */
class NetworkNamespaceScope final
{
public:
    /** A namespace made by `ip netns add`. */
    explicit NetworkNamespaceScope (const juce::String& namespaceName);
    ~NetworkNamespaceScope();

    /** True when the thread is now in the named namespace. */
    bool isInside() const noexcept { return inside; }

    /** Why it is not, when it is not. */
    const juce::String& failure() const noexcept { return whyNot; }

    /** True when the calling thread is in the named namespace. */
    static bool threadIsIn (const juce::String& namespaceName);

    static juce::String pathOf (const juce::String& namespaceName) { return "/run/netns/" + namespaceName; }

private:
    int original = -1;
    bool inside = false;
    juce::String whyNot;

    JUCE_DECLARE_NON_COPYABLE (NetworkNamespaceScope)
    JUCE_DECLARE_NON_MOVEABLE (NetworkNamespaceScope)
};

} // namespace Norvane::Testing
