#pragma once

#include <juce_core/juce_core.h>

#include "platform/AudioServerCheck.h"

#include <atomic>
#include <functional>
#include <memory>

namespace Norvane::Testing
{

/** An audio server probe that answers at once until the test holds it; then
    every probe hangs, as on a stalled server, until the test lets it go. The
    probes share their state, so one left hanging may outlive this object;
    the destructor lets every one go. */
class HeldServerProbe final
{
public:
    HeldServerProbe() { state->answering.signal(); }
    ~HeldServerProbe() { letGo(); }

    /** What the engine runs on its worker. */
    AudioServerCheck::Probe probe() const
    {
        return [shared = state]
        {
            ++shared->started;
            shared->answering.wait (-1);
            ++shared->ended;
            return AudioServerCheck::Reply::answered;
        };
    }

    void hold() { state->answering.reset(); }
    void letGo() { state->answering.signal(); }

    int started() const { return state->started.load(); }
    int ended() const { return state->ended.load(); }

private:
    struct State
    {
        juce::WaitableEvent answering { true };
        std::atomic<int> started { 0 }, ended { 0 };
    };

    std::shared_ptr<State> state = std::make_shared<State>();

    JUCE_DECLARE_NON_COPYABLE (HeldServerProbe)
};

} // namespace Norvane::Testing
