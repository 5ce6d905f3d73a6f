#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Norvane
{

/** How the desk reads its own JSON files (settings.json, presets.json): UTF-8
    read strictly, the way receiver text is, so that no byte sequence becomes
    a character the JSON writer cannot store and read back. Any thread. */
namespace DeskFileText
{
    /** Far above any file the desk writes (a few kilobytes): a larger one is
        damage, and reading it would hold the message thread for seconds. */
    constexpr juce::int64 maxBytes = 4 * 1024 * 1024;

    /** The bytes as text: up to the first zero byte, a leading byte-order
        mark skipped; when they are not strictly valid UTF-8, every byte
        outside ASCII becomes '?'. */
    juce::String decode (const void* data, size_t numBytes);

    /** The file's text, or nothing when it is missing, cannot be read or
        holds more than maxBytes. */
    std::optional<juce::String> read (const juce::File& file);
}

} // namespace Norvane
