#include "platform/SafeFileWriter.h"

#include <sys/stat.h>

namespace Norvane::SafeFileWriter
{

bool replaceWithText (const juce::File& target, const juce::String& text, Access access)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    juce::int64 written = 0;

    {
        juce::FileOutputStream out (temporary.getFile(), 16384);

        if (! out.openedOk())
            return false;

        if (access == Access::userOnly)
            ::chmod (temporary.getFile().getFullPathName().toRawUTF8(), S_IRUSR | S_IWUSR);

        if (! out.writeText (text, false, false, "\r\n"))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;

        written = out.getPosition();
    }

    if (temporary.getFile().getSize() != written)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace Norvane::SafeFileWriter
