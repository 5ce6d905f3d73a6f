/*
 * Replaces the global operator new and delete and pthread_mutex_lock for the test executable.
 * While an AudioRealtimeProbe is alive, each allocation and lock made on the thread that built it
 * is counted. thread_local flags keep other threads' calls uncounted. The probe arms itself on
 * construction and disarms on destruction, so it must be created and destroyed on the thread under
 * test.
 */
#include "AudioRealtimeProbe.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
    thread_local bool armed = false;
    thread_local int allocationCount = 0;
    thread_local int lockCount = 0;

    void* allocate (std::size_t size)
    {
        if (armed)
            ++allocationCount;

        // malloc (0) may return null, so a zero-size request asks for one byte and still gets a
        // distinct pointer instead of bad_alloc.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    using MutexLockFunction = int (*) (pthread_mutex_t*);

    MutexLockFunction realMutexLock()
    {
        // RTLD_NEXT skips this file's pthread_mutex_lock and finds the next one in load order; the
        // static keeps this to one lookup.
        static const auto real = reinterpret_cast<MutexLockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        return real;
    }

    // Resolved before any test arms the probe, so the lookup is never counted.
    const auto resolvedAtStart = realMutexLock();
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (armed)
        ++lockCount;

    return realMutexLock() (mutex);
}

namespace Norvane::Testing
{

AudioRealtimeProbe::AudioRealtimeProbe()
{
    (void) resolvedAtStart;
    allocationCount = 0;
    lockCount = 0;
    armed = true;
}

AudioRealtimeProbe::~AudioRealtimeProbe()
{
    armed = false;
}

int AudioRealtimeProbe::allocations() const noexcept { return allocationCount; }
int AudioRealtimeProbe::locks() const noexcept { return lockCount; }

} // namespace Norvane::Testing
