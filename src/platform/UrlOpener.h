#pragma once

#include <juce_core/juce_core.h>

#include "platform/Seam.h"

namespace Norvane
{

/** Opens a web address or a file with the user's default application, without
    a shell in between. Call on the message thread. */
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    /** Returns false when nothing could be started. */
    virtual bool open (const juce::URL& url) = 0;

    static UrlOpener& get() noexcept;

    using ScopedOverride = Seam<UrlOpener>::ScopedOverride;
};

} // namespace Norvane
