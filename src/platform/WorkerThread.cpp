/*
 * Runs a body on a detached std::thread that shares ownership of a Control with the WorkerThread.
 * The owner signals stop through Control's flag and wake-up event, and learns the run has ended
 * through its finished event. A new run gets a new Control, so a run left behind after a timed-out
 * wait keeps its own.
 */
#include "platform/WorkerThread.h"

#include <system_error>
#include <thread>

namespace Norvane
{

WorkerThread::WorkerThread (juce::String threadName)
    : name (std::move (threadName))
{
}

WorkerThread::~WorkerThread()
{
    requestStop();
}

bool WorkerThread::start (Body body)
{
    // A run that has already been asked to stop does not count, so start then begins a new run
    // beside it with a new Control.
    if (isRunning())
        return true;

    auto control = std::make_shared<Control>();

    try
    {
        std::thread ([control, body = std::move (body), threadName = name]() mutable
        {
            juce::Thread::setCurrentThreadName (threadName);
            body (*control);

            // What the body holds goes before the owner hears that the run
            // has ended, so nothing of it outlives a successful wait.
            body = nullptr;
            control->finished.signal();
        }).detach();
    }
    catch (const std::system_error&)
    {
        // current is left as it was, so hasEnded and waitForStop go on reporting on any earlier
        // run.
        return false;
    }

    current = std::move (control);
    return true;
}

bool WorkerThread::isRunning() const
{
    return current != nullptr && ! current->exitRequested.load() && ! current->finished.wait (0);
}

bool WorkerThread::hasEnded() const
{
    return current == nullptr || current->finished.wait (0);
}

bool WorkerThread::waitForEnd (int timeoutMs) const
{
    return current == nullptr || current->finished.wait (juce::jmax (0, timeoutMs));
}

void WorkerThread::requestStop()
{
    if (current == nullptr || current->exitRequested.load())
        return;

    // The time is stored before the flag, so the deadline in waitForStop always reads a time that
    // has been set.
    current->exitRequestedAtMs = juce::Time::getMillisecondCounterHiRes();
    current->exitRequested = true;
    current->wakeUp.signal();
}

bool WorkerThread::waitForStop (int timeoutMs)
{
    if (current == nullptr)
        return true;

    requestStop();

    // For example, a stop requested at 1000 ms and then waitForStop (500) at 1300 ms waits at most
    // 200 ms.
    const auto deadline = current->exitRequestedAtMs.load() + timeoutMs;
    const auto remaining = deadline - juce::Time::getMillisecondCounterHiRes();

    if (! current->finished.wait (juce::jmax (0, (int) std::ceil (remaining))))
        return false;

    // Only a run that has ended is forgotten; after a timeout, current stays, and a later call
    // counts from the same request time.
    current.reset();
    return true;
}

} // namespace Norvane
