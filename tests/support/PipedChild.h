#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/types.h>

namespace Norvane::Testing
{

/** A program started by a test with a pipe on its stdin and one on its
    stdout (its stderr is the test's), in the folder given and under the
    argv[0] given. The destructor closes its stdin, kills it if it still runs
    and reaps it. */
class PipedChild final
{
public:
    struct Options
    {
        juce::File program;
        juce::StringArray arguments;   ///< after argv[0]
        juce::String argv0;            ///< empty: the program's full path
        juce::File folder;             ///< default: the test's own folder
    };

    explicit PipedChild (const Options& options);
    ~PipedChild();

    bool isStarted() const noexcept { return pid > 0; }
    pid_t getPid() const noexcept { return pid; }

    void send (const juce::String& line);
    void closeInput();

    /** The next line of its stdout, waiting up to timeoutMs for it; nothing
        on a time-out or once its stdout has closed. */
    std::optional<juce::String> readLine (int timeoutMs);

    /** Waits up to timeoutMs for it to end; its wait status, or nothing. */
    std::optional<int> waitForEnd (int timeoutMs);

    void kill (int signal);

private:
    pid_t pid = -1;
    int input = -1, output = -1;
    std::optional<int> status;
    juce::MemoryBlock pending;

    JUCE_DECLARE_NON_COPYABLE (PipedChild)
};

/** True while the process exists and has not ended; reaps it when it is an
    ended child (or orphan handed to a subreaper) of this process. */
bool processRuns (pid_t pid);

} // namespace Norvane::Testing
