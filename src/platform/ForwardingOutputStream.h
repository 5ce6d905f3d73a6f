#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** Passes everything on to a stream it does not own, and remembers the
    furthest position ever written. For writers that insist on owning their
    stream (JUCE's audio format writers) while the caller still has to check
    the real stream afterwards, and for telling a complete file from a short
    one after the writer seeked back to patch a header. */
class ForwardingOutputStream final : public juce::OutputStream
{
public:
    explicit ForwardingOutputStream (juce::OutputStream& destination) noexcept : target (destination) {}

    void flush() override { target.flush(); }
    bool setPosition (juce::int64 newPosition) override { return target.setPosition (newPosition); }
    juce::int64 getPosition() override { return target.getPosition(); }

    bool write (const void* data, size_t numBytes) override
    {
        const bool ok = target.write (data, numBytes);
        furthest = std::max (furthest, target.getPosition());
        return ok;
    }

    /** The end of the data written through this stream. */
    juce::int64 getFurthestPosition() const noexcept { return furthest; }

private:
    juce::OutputStream& target;
    juce::int64 furthest = 0;

    JUCE_DECLARE_NON_COPYABLE (ForwardingOutputStream)
};

} // namespace Norvane
