#include "support/NetworkNamespaceScope.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::Testing
{
namespace
{
    // The thread's own, not the process leader's: another test thread may
    // stand elsewhere.
    constexpr const char* ownNamespacePath = "/proc/thread-self/ns/net";

    bool sameFile (const char* a, const char* b)
    {
        struct stat first {};
        struct stat second {};
        return ::stat (a, &first) == 0 && ::stat (b, &second) == 0
            && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
}

NetworkNamespaceScope::NetworkNamespaceScope (const juce::String& namespaceName)
{
    const auto path = pathOf (namespaceName);
    original = ::open (ownNamespacePath, O_RDONLY | O_CLOEXEC);

    if (original < 0)
    {
        whyNot = juce::String ("cannot open ") + ownNamespacePath + ": " + juce::String (std::strerror (errno));
        return;
    }

    const int target = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (target < 0)
    {
        whyNot = "cannot open " + path + ": " + juce::String (std::strerror (errno));
        return;
    }

    const auto entered = ::setns (target, CLONE_NEWNET);
    const auto error = errno;
    ::close (target);

    if (entered != 0)
    {
        whyNot = "cannot enter " + path + ": " + juce::String (std::strerror (error));
        return;
    }

    inside = threadIsIn (namespaceName);

    if (! inside)
        whyNot = "entered " + path + " but the thread is elsewhere";
}

NetworkNamespaceScope::~NetworkNamespaceScope()
{
    if (original < 0)
        return;

    // A thread that cannot go back would run every later test in a namespace
    // that is about to vanish; nothing after that could be trusted.
    if (::setns (original, CLONE_NEWNET) != 0)
    {
        std::fprintf (stderr, "cannot return to the original network namespace: %s\n", std::strerror (errno));
        std::abort();
    }

    ::close (original);
}

bool NetworkNamespaceScope::threadIsIn (const juce::String& namespaceName)
{
    return sameFile (ownNamespacePath, pathOf (namespaceName).toRawUTF8());
}

} // namespace Norvane::Testing
