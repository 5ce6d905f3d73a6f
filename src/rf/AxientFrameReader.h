#pragma once

#include <optional>
#include <utility>
#include <string>

#include <juce_core/juce_core.h>

namespace Norvane
{

/** Cuts the Axient control stream into message bodies.

    Messages arrive as "<" body ">" back to back and split across reads at any
    byte. Bytes are kept as they came and a body is decoded only when its ">"
    has arrived, so a character split across two reads stays whole. Text
    outside a frame is dropped. A frame still open after `maxPendingBytes`
    is dropped as a whole (the caller is told once, to log it), so a peer
    that never sends ">" cannot make the buffer grow without end.

    Plain class; the worker thread that reads the socket owns it.
*/
class AxientFrameReader final
{
public:
    static constexpr size_t maxPendingBytes = 8192;

    void append (const char* data, size_t size);

    /** The next whole message body, trimmed (it may be empty), or nothing when
        no whole message is waiting. */
    std::optional<juce::String> nextBody();

    /** True once after an open frame was dropped for being too long. */
    bool takeOverflow() noexcept;

    /** Forgets everything received (a new connection starts clean). */
    void reset() noexcept;

    size_t pendingBytes() const noexcept { return pending.size(); }

private:
    std::string pending;
    bool overflowed = false;
};

} // namespace Norvane
