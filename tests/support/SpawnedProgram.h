#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::Testing
{

/** Runs a program from an argument vector (never through a shell) and
    collects what it prints. The child starts in the calling thread's
    namespaces, so a thread inside a network namespace configures that one.
    The wait is bounded: a child still running at the time-out is killed,
    and the run counts as failed. */
class SpawnedProgram final
{
public:
    struct Result
    {
        bool ran = false;       // started and exited on its own
        int exitCode = -1;
        juce::String output;    // stdout and stderr together

        bool succeeded() const noexcept { return ran && exitCode == 0; }
    };

    /** The first argument is the program, found on PATH or in the sbin
        folders (where ip and tc live, and which a user's PATH may lack). */
    static Result run (const juce::StringArray& arguments, int timeoutMs = 10000);

    /** The program's full path, or empty when it is nowhere to be found. */
    static juce::String locate (const juce::String& program);
};

} // namespace Norvane::Testing
