#pragma once

#include <juce_core/juce_core.h>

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

    /** What reading one of the desk's files found. */
    struct Contents
    {
        enum class Kind
        {
            missing,      // nothing there, a link to nothing, or a folder
            unreadable,   // something the desk cannot take as its file
            text
        };

        Kind kind = Kind::missing;
        juce::String text;   // only with Kind::text
    };

    /** Reads a regular file (a link to one reads as the file) of at most
        maxBytes. A file the desk may not read, a larger one, and a named pipe,
        socket or device in the file's place are unreadable: they are never
        opened in a way that could wait for a writer. */
    Contents load (const juce::File& file);

    /** Where keepAside would put the file: the first free name of the file's
        name followed by ".bak", ".bak2", ".bak3"... beside it. */
    juce::File asideName (const juce::File& file);

    /** Moves whatever stands at the file's path (a link itself, not what it
        points at) to asideName, so that a file the desk could not use is
        kept for the user, never written over. Returns whether the path is
        free now, also when nothing was there. */
    bool keepAside (const juce::File& file);
}

} // namespace Norvane
