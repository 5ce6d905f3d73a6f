// Prints the process that holds a write lock (fcntl) on a file, or nothing
// when no process does: JUCE's single-instance lock is one such file for the
// whole machine. Usage: tavix-lock-holder <file>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tavix-lock-holder <file>\n");
        return 2;
    }

    // No file, no lock; reading is enough to ask.
    const int fd = ::open (argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return 0;

    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;

    const bool asked = ::fcntl (fd, F_GETLK, &query) == 0;
    ::close (fd);

    if (! asked)
        return 1;

    if (query.l_type != F_UNLCK)
        std::printf ("%d\n", (int) query.l_pid);

    return 0;
}
