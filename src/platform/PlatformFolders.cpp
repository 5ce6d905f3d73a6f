#include "platform/PlatformFolders.h"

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
}

juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File applicationData()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    if (folder.getFullPathName().isNotEmpty())
        return folder;

    return home().getChildFile (".config");
}

juce::File desktop()
{
    return existingOrHome (juce::File::getSpecialLocation (juce::File::userDesktopDirectory));
}

juce::File documents()
{
    return existingOrHome (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

} // namespace Norvane::PlatformFolders
