#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace Norvane::Testing
{

/** Pins the process's local time zone (a POSIX TZ string such as "EST5") for
    the lifetime of this object. */
class ScopedTimeZone final
{
public:
    explicit ScopedTimeZone (const char* zone)
    {
        if (const auto* current = std::getenv ("TZ"))
            previous = current, hadPrevious = true;

        setenv ("TZ", zone, 1);
        tzset();
    }

    ~ScopedTimeZone()
    {
        if (hadPrevious)
            setenv ("TZ", previous.c_str(), 1);
        else
            unsetenv ("TZ");

        tzset();
    }

    ScopedTimeZone (const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator= (const ScopedTimeZone&) = delete;

private:
    std::string previous;
    bool hadPrevious = false;
};

} // namespace Norvane::Testing
