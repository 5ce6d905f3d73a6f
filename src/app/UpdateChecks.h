#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/UpdateCheck.h"

namespace Norvane
{

/** The update checks in flight, each on a worker thread of its own, so two
    quick clicks run two checks side by side.

    Going away cancels every check and waits for its worker. A cancelled fetch
    ends within about a second (curl looks for the cancel between steps of at
    most that long), so quitting during a check waits that long at the most
    instead of leaving a thread in the network while the program ends.
    Message thread.
*/
class UpdateChecks final
{
public:
    /** Runs on the check's worker thread, once, with the outcome; not at all
        when the check was cancelled. */
    using Delivery = std::function<void (const UpdateCheck::Outcome&)>;

    UpdateChecks();
    ~UpdateChecks();

    /** Starts a check of the document at that address against the installed
        version; returns at once. */
    void start (const juce::URL& address, const juce::String& installedVersion, Delivery deliver);

    /** Checks whose workers have not ended yet. */
    int getNumRunning() const;

private:
    class Worker;
    std::vector<std::unique_ptr<Worker>> workers;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecks)
};

} // namespace Norvane
