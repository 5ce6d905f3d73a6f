#include "platform/UrlOpener.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace Norvane
{
namespace
{
    /** Where an executable of that name would be found on PATH, or an empty
        string. Looked up before forking, so the child only calls execve. */
    std::string findOnPath (const char* name)
    {
        const char* path = ::getenv ("PATH");
        const juce::StringArray folders = juce::StringArray::fromTokens (path != nullptr ? path : "/usr/bin:/bin", ":", {});

        for (const auto& folder : folders)
        {
            const auto candidate = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile (name) : juce::File();

            if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate.getFullPathName().toStdString();
        }

        return {};
    }

    /** Closes every descriptor above stderr, between fork and exec: only
        system calls, which is all a child of a threaded process may make.
        close_range wants Linux 5.9; before it, each possible descriptor is
        closed in turn. */
    void closeAllButStandardDescriptors() noexcept
    {
        if (::close_range (STDERR_FILENO + 1, ~0u, 0) == 0)
            return;

        rlimit limit {};
        const auto highest = ::getrlimit (RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                 ? (int) juce::jmin<rlim_t> (limit.rlim_cur, 1 << 20)
                                 : 1 << 16;

        for (int fd = STDERR_FILENO + 1; fd < highest; ++fd)
            ::close (fd);
    }

    /** Starts the opener with the address as its one argument. JUCE's own
        Process::openDocument builds a /bin/sh command line from the address,
        so a quote or a $( in it would run as shell syntax; here no shell is
        involved. The opener is started from a short-lived middle process so
        that it is adopted by init and never left as a zombie of the desk.
        It gets nothing of the desk's but stdin, stdout and stderr: JUCE's
        message pipe and the JACK client's sockets are open without
        close-on-exec, and a browser would keep them for as long as it runs. */
    bool launchDetached (const std::string& program, const std::string& argument)
    {
        std::vector<char*> argv { const_cast<char*> (program.c_str()),
                                  const_cast<char*> (argument.c_str()),
                                  nullptr };

        const auto middle = ::fork();

        if (middle < 0)
            return false;

        if (middle == 0)
        {
            ::setsid();
            closeAllButStandardDescriptors();

            if (::fork() == 0)
                ::execv (argv[0], argv.data());

            ::_exit (0);
        }

        int status = 0;
        while (::waitpid (middle, &status, 0) < 0 && errno == EINTR) {}
        return true;
    }

    class DefaultBrowser final : public UrlOpener
    {
    public:
        bool open (const juce::URL& url) override
        {
            const auto text = url.toString (true).toStdString();

            if (text.empty())
                return false;

            for (const auto* opener : { "xdg-open", "x-www-browser" })
            {
                const auto program = findOnPath (opener);

                if (! program.empty())
                    return launchDetached (program, text);
            }

            return false;
        }
    };
}

UrlOpener& UrlOpener::get() noexcept
{
    static DefaultBrowser defaultBrowser;
    return Seam<UrlOpener>::get (defaultBrowser);
}

} // namespace Norvane
