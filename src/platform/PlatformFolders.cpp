#include "platform/PlatformFolders.h"

#include "platform/RegularFileReader.h"

namespace Norvane::PlatformFolders
{
namespace
{
    /** On a new account the platform's folder is often only a name: a save
        dialog proposing it would end in a file that cannot be written. */
    juce::File existingOrHome (const juce::File& folder)
    {
        return folder.isDirectory() ? folder : home();
    }

    /** The lines of the user's folder settings; none when the file is not a
        regular file. JUCE reads the file whole and blocking on every lookup,
        so a named pipe there would hang the start and a link to a device
        would fill the memory. */
    juce::StringArray userDirsLines (const juce::File& home)
    {
        auto found = RegularFileReader::read (home.getChildFile (".config/user-dirs.dirs"), maxUserDirsBytes,
                                              RegularFileReader::WhenLarger::readFirst);
        juce::StringArray lines;

        if (found.kind != RegularFileReader::Result::Kind::bytes)
            return lines;

        auto size = found.data.getSize();

        // A line cut by the bound could name another folder than it means.
        if (found.cutShort)
        {
            const auto* bytes = static_cast<const char*> (found.data.getData());

            while (size > 0 && bytes[size - 1] != '\n' && bytes[size - 1] != '\r')
                --size;
        }

        lines.addLines (juce::String::createStringFromData (found.data.getData(), (int) size));
        return lines;
    }

    /** A path from the file, as JUCE's File constructor takes it: "~" is the
        home folder, and a relative path is relative to the working folder. */
    juce::File fileAt (const juce::String& path, const juce::File& home)
    {
        if (path.isEmpty())
            return {};

        if (path == "~" || path.startsWith ("~/"))
            return juce::File (home.getFullPathName() + path.substring (1));

        if (path.startsWithChar ('/') || path.startsWithChar ('~'))
            return juce::File (path);

        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    juce::File folderFor (const juce::StringArray& lines, const char* type, const juce::File& home, const char* fallback)
    {
        for (const auto& rawLine : lines)
        {
            const auto line = rawLine.trimStart();

            if (! line.startsWith (type))
                continue;

            // e.g. XDG_DESKTOP_DIR="$HOME/Desktop"
            const auto folder = fileAt (line.replace ("$HOME", home.getFullPathName())
                                            .fromFirstOccurrenceOf ("=", false, false)
                                            .trim()
                                            .unquoted(),
                                        home);

            if (folder.isDirectory())
                return folder;
        }

        return home.getChildFile (fallback);
    }

    const Found& foundAtStart()
    {
        static const Found found = find (home());
        return found;
    }
}

Found find (const juce::File& home)
{
    const auto lines = userDirsLines (home);
    return { folderFor (lines, "XDG_CONFIG_HOME", home, ".config"),
             folderFor (lines, "XDG_DOCUMENTS_DIR", home, "Documents"),
             folderFor (lines, "XDG_DESKTOP_DIR", home, "Desktop") };
}

juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File applicationData()
{
    const auto& folder = foundAtStart().applicationData;

    if (folder.getFullPathName().isNotEmpty())
        return folder;

    return home().getChildFile (".config");
}

juce::File desktop()
{
    return existingOrHome (foundAtStart().desktop);
}

juce::File documents()
{
    return existingOrHome (foundAtStart().documents);
}

} // namespace Norvane::PlatformFolders
