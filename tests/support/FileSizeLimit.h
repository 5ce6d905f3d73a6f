#pragma once

#include <csignal>
#include <sys/resource.h>

namespace Norvane::Testing
{

/** Files may not grow past a few bytes in this process while this lives: a
    write fails the way it does on a full disk, even for root. */
class ScopedFileSizeLimit final
{
public:
    explicit ScopedFileSizeLimit (rlim_t maxBytes)
        : previousHandler (std::signal (SIGXFSZ, SIG_IGN))
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        auto tiny = previous;
        tiny.rlim_cur = maxBytes;
        setrlimit (RLIMIT_FSIZE, &tiny);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    void (*previousHandler) (int);
    rlimit previous {};
};

} // namespace Norvane::Testing
