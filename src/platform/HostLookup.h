#pragma once

#include <juce_core/juce_core.h>

#include "platform/Seam.h"

namespace Norvane
{

/** Turns a receiver's host text into the dotted IPv4 address to connect to.

    A name goes to the system's resolver, which may block for as long as it
    likes: call this only on a worker that is allowed to be left behind (see
    WorkerThread). An address text comes back at once. Any thread.
*/
class HostLookup
{
public:
    virtual ~HostLookup() = default;

    /** The IPv4 address as dotted text; empty when the host does not resolve. */
    virtual juce::String resolveIPv4 (const juce::String& host) = 0;

    static HostLookup& get() noexcept;

    using ScopedOverride = Seam<HostLookup>::ScopedOverride;
};

} // namespace Norvane
