#pragma once

#include <csignal>
#include <sys/resource.h>

namespace Norvane::Testing
{

/** While it lives, files of this process may not grow past a few bytes: a
    write fails the way it would on a full disk, even for root. */
class ScopedFileSizeLimit final
{
public:
    explicit ScopedFileSizeLimit (rlim_t maxBytes = 4)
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
