/*
 * Accumulates raw bytes from append and gives out one framed body per nextBody call. Bytes before
 * a '<' are dropped, an unfinished frame waits for more input, and a finished frame is decoded,
 * trimmed and removed. After each append the caller loops on nextBody until it returns nothing.
 */
#include "rf/AxientFrameReader.h"

#include "rf/WireText.h"

namespace Norvane
{

void AxientFrameReader::append (const char* data, size_t size)
{
    pending.append (data, size);
}

std::optional<juce::String> AxientFrameReader::nextBody()
{
    const auto open = pending.find ('<');

    if (open == std::string::npos)
    {
        pending.clear();
        return std::nullopt;
    }

    pending.erase (0, open);

    // The search starts after the '<' itself. A second '<' before the '>' stays in the body, so
    // "<a<b>" yields "a<b".
    const auto close = pending.find ('>', 1);

    if (close == std::string::npos)
    {
        if (pending.size() > maxPendingBytes)
        {
            pending.clear();
            overflowed = true;
        }

        return std::nullopt;
    }

    auto body = decodeWireText (pending.data() + 1, close - 1).trim();
    pending.erase (0, close + 1);
    return body;
}

bool AxientFrameReader::takeOverflow() noexcept
{
    return std::exchange (overflowed, false);
}

void AxientFrameReader::reset() noexcept
{
    pending.clear();
    overflowed = false;
}

} // namespace Norvane
