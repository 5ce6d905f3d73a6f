#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::RegularFileReader
{
    /** What reading a file found. */
    struct Result
    {
        enum class Kind
        {
            missing,      // nothing there, a link to nothing, or a folder
            unreadable,   // something that cannot be taken as a file's content
            bytes
        };

        Kind kind = Kind::missing;
        juce::MemoryBlock data;     // only with Kind::bytes
        bool cutShort = false;      // the file holds more than data
    };

    /** What to do with a file larger than the bound. */
    enum class WhenLarger
    {
        refuse,      // unreadable, and not read at all
        readFirst    // the first maxBytes, marked cutShort
    };

    /** Reads a regular file (a link to one reads as the file) up to maxBytes.
        A file the process may not read, and a named pipe, socket or device in
        the file's place, are unreadable: they are never opened in a way that
        could wait for a writer, and the kind is checked again on the opened
        descriptor, since the path may change between the look and the open.
        Any thread. */
    Result read (const juce::File& file, juce::int64 maxBytes, WhenLarger whenLarger);
}
