#pragma once

#include <atomic>

namespace Norvane
{

/** Where the desk reaches the outside world (time, dialogs, delayed calls, the
    browser) it goes through one of these slots, so tests can stand in for the
    world. The slot holds a borrowed pointer; nullptr means the real service.

    Reading the slot is lock-free and may happen on any thread; swapping it is
    for test set-up, while no other thread is using the service.
*/
template <typename Interface>
class Seam final
{
public:
    static Interface& get (Interface& realService) noexcept
    {
        auto* override = slot().load (std::memory_order_acquire);
        return override != nullptr ? *override : realService;
    }

    /** Puts a stand-in in place for the lifetime of this object. */
    class ScopedOverride final
    {
    public:
        explicit ScopedOverride (Interface& standIn) noexcept
            : previous (slot().exchange (&standIn, std::memory_order_acq_rel)) {}

        ~ScopedOverride() { slot().store (previous, std::memory_order_release); }

        ScopedOverride (const ScopedOverride&) = delete;
        ScopedOverride& operator= (const ScopedOverride&) = delete;

    private:
        Interface* previous;
    };

private:
    static std::atomic<Interface*>& slot() noexcept
    {
        static std::atomic<Interface*> current { nullptr };
        return current;
    }
};

} // namespace Norvane
