#include "platform/OwnProgram.h"

#include <climits>
#include <unistd.h>

namespace Norvane::OwnProgram
{

juce::File folder()
{
    char path[PATH_MAX + 1];
    const auto length = ::readlink ("/proc/self/exe", path, PATH_MAX);

    if (length <= 0 || path[0] != '/')
        return {};

    path[length] = '\0';

    // A program replaced while it runs reads as "<path> (deleted)": its folder
    // is still the one it was started from.
    return juce::File (juce::String::fromUTF8 (path, (int) length)).getParentDirectory();
}

} // namespace Norvane::OwnProgram
