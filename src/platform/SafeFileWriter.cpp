#include "platform/SafeFileWriter.h"

#include "platform/ForwardingOutputStream.h"

#include <sys/stat.h>

namespace Norvane::SafeFileWriter
{
namespace
{
    bool replace (const juce::File& target, bool userOnly, const std::function<bool (juce::OutputStream&)>& write)
    {
        juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
        juce::int64 written = 0;

        {
            juce::FileOutputStream out (temporary.getFile(), 32768);

            if (! out.openedOk())
                return false;

            // Settings and presets hold the PIN's hash and salt: nobody else may read them.
            if (userOnly)
                ::chmod (temporary.getFile().getFullPathName().toRawUTF8(), S_IRUSR | S_IWUSR);

            ForwardingOutputStream counted (out);

            if (! write (counted))
                return false;

            // A short write on a full disk does not always show in the
            // stream's status; the size check below catches it.
            out.flush();

            if (out.getStatus().failed())
                return false;

            written = counted.getFurthestPosition();
        }

        if (temporary.getFile().getSize() != written)
            return false;

        return temporary.overwriteTargetFileWithTemporary();
    }
}

bool replaceWithText (const juce::File& target, const juce::String& text, Access access)
{
    return replace (target, access == Access::userOnly, [&text] (juce::OutputStream& out) { return out.writeText (text, false, false, "\r\n"); });
}

bool replaceWith (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    return replace (target, false, write);
}

} // namespace Norvane::SafeFileWriter
