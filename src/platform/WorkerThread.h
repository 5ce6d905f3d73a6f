#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace Norvane
{

/** A worker thread that is asked to stop and waited for within a bound, and
    never killed.

    Killing a thread in this build aborts the whole program, and a worker can
    be stuck in a call nobody can interrupt (a host-name lookup). So the
    worker runs on state it shares ownership of: when the owner's wait runs
    out, the owner goes on and the worker is left to finish by itself later,
    with nothing it touches freed under it. The body must hold everything it
    uses by value or by shared pointer, and must look at `shouldExit` after
    every step that can take long, touching nothing outside its own state
    once it is set.

    The owner's operations are for one thread (the message thread for the
    desk's workers); the body runs on the worker.
*/
class WorkerThread final
{
public:
    /** What the body of a run sees; lives as long as the run needs it. */
    class Control final
    {
    public:
        bool shouldExit() const noexcept { return exitRequested.load(); }

        /** Sleeps for up to that long; a stop request ends the sleep at once. */
        void wait (int milliseconds) const { wakeUp.wait (milliseconds); }

    private:
        friend class WorkerThread;

        std::atomic<bool> exitRequested { false };
        std::atomic<double> exitRequestedAtMs { 0.0 };
        juce::WaitableEvent wakeUp { true };
        juce::WaitableEvent finished { true };
    };

    using Body = std::function<void (const Control&)>;

    explicit WorkerThread (juce::String threadName);

    /** Asks a running worker to stop, without waiting for it. */
    ~WorkerThread();

    /** Starts a run of the body unless one is running that has not been asked
        to stop. False when the system would not start a thread. */
    bool start (Body body);

    /** True while a run goes on that has not been asked to stop. */
    bool isRunning() const;

    /** True once the current run has ended (or none was started). */
    bool hasEnded() const;

    /** Waits up to timeoutMs for the current run to end by itself, without
        asking it to stop. True when it has ended (or none was started). */
    bool waitForEnd (int timeoutMs) const;

    /** Asks the current run to stop; does not wait. */
    void requestStop();

    /** Waits until the current run has ended, but no longer than `timeoutMs`
        after the stop was first asked for (so owners that ask many workers
        first and then wait for each pay the bound once). True when the run
        has ended (or none was started). */
    bool waitForStop (int timeoutMs);

private:
    const juce::String name;
    std::shared_ptr<Control> current;

    JUCE_DECLARE_NON_COPYABLE (WorkerThread)
};

} // namespace Norvane
