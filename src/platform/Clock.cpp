/*
 * Backs Clock with the system's time: wall time from JUCE and monotonic time from std::chrono's
 * steady clock. get() returns this default unless a ScopedOverride is in place.
 */
#include "platform/Clock.h"

#include <chrono>

namespace Norvane
{
namespace
{
    class SystemClock final : public Clock
    {
    public:
        juce::int64 wallMs() const override { return juce::Time::currentTimeMillis(); }

        juce::int64 monotonicMs() const override
        {
            using namespace std::chrono;
            // steady_clock's epoch is arbitrary, as monotonicMs allows.
            return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
        }
    };
}

Clock& Clock::get() noexcept
{
    static SystemClock systemClock;
    return Seam<Clock>::get (systemClock);
}

} // namespace Norvane
