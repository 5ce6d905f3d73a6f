#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::OwnProgram
{
    /** The folder the running program lies in, as the kernel knows it
        (/proc/self/exe), or a default File when that cannot be read.

        JUCE's currentExecutableFile is argv[0] joined to the current folder,
        so a desk started by name through PATH would look in whatever folder
        it was started from; and JUCE's hostApplicationPath falls back to the
        current folder. Neither is where a program of the desk's own lies.
        Any thread. */
    juce::File folder();
}
